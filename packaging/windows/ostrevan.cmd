@echo off
rem Shows the reminder page of the folder this file is in: double-click it, or run it from a
rem Command Prompt. "ostrevan.cmd print" prints the page instead, as a scheduled task does.
rem Copy it into your own folder of "dates" and "okay": it finds ostrevan.exe in that folder,
rem in the folder above it, or on the PATH.
setlocal
cd /d "%~dp0"
set "program=%~dp0ostrevan.exe"
if not exist "%program%" set "program=%~dp0..\ostrevan.exe"
if not exist "%program%" set "program=ostrevan.exe"
rem File Explorer hides extensions: a file made with Notepad is "okay.txt", not "okay".
if not exist okay if exist okay.txt echo The file "okay" is named "okay.txt" here: rename it to "okay", without ".txt".
if not exist dates if exist dates.txt echo The file "dates" is named "dates.txt" here: rename it to "dates", without ".txt".
if /i "%~1"=="print" goto print
if not exist okay echo There is no file "okay" in %CD%, so there is no page.
"%program%"
if errorlevel 1 echo Ostrevan failed: the line above says why.
pause
exit /b

:print
rem The page to the default printer, only when there is one; what the run says, to ostrevan.log.
"%program%" >page.txt 2>>ostrevan.log
if errorlevel 1 exit /b 1
for %%f in (page.txt) do if %%~zf==0 exit /b 0
notepad /p page.txt
