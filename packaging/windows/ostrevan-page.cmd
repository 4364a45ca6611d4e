@echo off
rem Shows the reminder page of the folder this file is in: double-click it, or run it from a
rem Command Prompt. "ostrevan-page.cmd print" prints the page instead, as the scheduled task does,
rem and adds what went wrong to ostrevan.log in the folder. A folder given as an argument is used
rem instead of this file's own: the Start-menu entry gives the folder "reminders" of your user
rem folder. It finds ostrevan.exe beside it, in the folder above it, on the PATH, or where the
rem installer puts it, in %ProgramFiles%\Ostrevan.
setlocal
set "mode=show"
set "folder=%~dp0"
:arguments
if "%~1"=="" goto found_arguments
if /i "%~1"=="print" set "mode=print"
if /i not "%~1"=="print" set "folder=%~1"
shift
goto arguments
:found_arguments
if not exist "%folder%\" goto no_folder
cd /d "%folder%"
set "program=%~dp0ostrevan.exe"
if not exist "%program%" set "program=%~dp0..\ostrevan.exe"
if not exist "%program%" set "program="
if not defined program for %%p in (ostrevan.exe) do set "program=%%~$PATH:p"
if not defined program set "program=%ProgramFiles%\Ostrevan\ostrevan.exe"
if not exist "%program%" goto no_program
rem File Explorer hides extensions: a file made with Notepad is "okay.txt", not "okay".
if not exist okay if exist okay.txt echo The file "okay" is named "okay.txt" here: rename it to "okay", without ".txt".
if not exist dates if exist dates.txt echo The file "dates" is named "dates.txt" here: rename it to "dates", without ".txt".
if "%mode%"=="print" goto print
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
if errorlevel 1 goto not_printed
exit /b 0

:not_printed
>>ostrevan.log echo %DATE% %TIME% Notepad did not print page.txt: its exit code was %ERRORLEVEL%.
exit /b 1

:no_program
set "told=ostrevan.exe was not found beside %~nx0 in %~dp0, in the folder above it, on the PATH, or in %ProgramFiles%\Ostrevan."
if "%mode%"=="print" goto log_told
echo %told%
pause
exit /b 1

:no_folder
set "told=There is no folder %folder%: README.txt says how to make it."
if "%mode%"=="print" exit /b 1
echo %told%
pause
exit /b 1

:log_told
>>ostrevan.log echo %DATE% %TIME% %told%
exit /b 1
