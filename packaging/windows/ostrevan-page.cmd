@echo off
rem Shows the reminder page of the folder this file is in: double-click it, or run it from a
rem Command Prompt. "ostrevan-page.cmd print" prints the page instead, as the scheduled task does,
rem keeps it as page.txt and adds what went wrong to ostrevan.log in the folder. A folder given as
rem an argument is used instead of this file's own: the Start-menu entry gives the folder
rem "reminders" of your user folder. It finds ostrevan.exe beside it, in the folder above it, on
rem the PATH, where README.txt has the zip extracted, in %LOCALAPPDATA%\Programs\Ostrevan, or where
rem the installer puts it, in %ProgramFiles%\Ostrevan.
rem A folder's name may hold & ^ % ! ( ): each path is echoed through a FOR variable, within
rem quotes where it is taken, as cmd parses no FOR variable's value again; delayed expansion,
rem which would eat a "!", stays off.
setlocal DisableDelayedExpansion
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
if not defined program if exist "%LOCALAPPDATA%\Programs\Ostrevan\ostrevan.exe" set "program=%LOCALAPPDATA%\Programs\Ostrevan\ostrevan.exe"
if not defined program set "program=%ProgramFiles%\Ostrevan\ostrevan.exe"
if not exist "%program%" goto no_program
rem File Explorer hides extensions: a file made with Notepad is "okay.txt", not "okay".
if not exist okay if exist okay.txt echo The file "okay" is named "okay.txt" here: rename it to "okay", without ".txt".
if not exist dates if exist dates.txt echo The file "dates" is named "dates.txt" here: rename it to "dates", without ".txt".
rem What the run says goes apart from the page, to be shown or logged after it, in a folder of
rem the run's own in TEMP. Launchers started within a second draw the same random numbers, and
rem mkdir fails for each but the first, and the others draw again.
set "scratch="
set "draws=0"
if not defined TEMP goto made_scratch
if not exist "%TEMP%\" goto made_scratch
:make_scratch
set /a "draws+=1"
set "scratch=%TEMP%\ostrevan-%RANDOM%"
rem mkdir tells a failure by ERRORLEVEL alone, which a success leaves as it was.
call :succeed
mkdir "%scratch%" 2>nul
if not errorlevel 1 goto made_scratch
set "scratch="
if %draws% lss 50 goto make_scratch
:made_scratch
set "said=ostrevan-said.txt"
if defined scratch set "said=%scratch%\said.txt"
if "%mode%"=="print" goto print
if not exist okay for %%f in ("%CD%") do echo There is no file "okay" in %%~f, so there is no page.
if not defined scratch goto show_as_it_comes
set "page=%scratch%\page.txt"
"%program%" >"%page%" 2>"%said%"
set "status=%ERRORLEVEL%"
rem The page without the form feeds that end it for a printer: those of a page written whole
rem are its last line, and every line that equals it is left out; a page cut short shows
rem whole. Each line goes through a FOR variable, which cmd does not parse again; FOR skips
rem blank lines.
set "last="
if "%status%"=="0" for /f "usebackq delims=" %%l in ("%page%") do set "last=%%l"
for /f "usebackq delims=" %%l in ("%page%") do if not "%%l"=="%last%" echo.%%l
type "%said%"
rd /s /q "%scratch%"
if not "%status%"=="0" echo Ostrevan failed: the line above says why.
pause
exit /b

:show_as_it_comes
"%program%"
if errorlevel 1 echo Ostrevan failed: the line above says why.
pause
exit /b

:print
rem The page to the default printer, only when there is one; what the run says, to ostrevan.log,
rem under the date and time of the run.
"%program%" >page.txt 2>"%said%"
set "status=%ERRORLEVEL%"
if exist "%said%" for %%f in ("%said%") do if not %%~zf==0 (
  >>ostrevan.log echo %DATE% %TIME% ostrevan.exe said:
  type "%said%" >>ostrevan.log
)
if exist "%said%" del "%said%"
if defined scratch rd /s /q "%scratch%"
if not "%status%"=="0" exit /b 1
for %%f in (page.txt) do if %%~zf==0 exit /b 0
notepad /p page.txt
if errorlevel 1 goto not_printed
exit /b 0

:not_printed
>>ostrevan.log echo %DATE% %TIME% Notepad did not print page.txt: its exit code was %ERRORLEVEL%.
exit /b 1

:no_program
set "told=ostrevan.exe was not found beside %~nx0 in %~dp0, in the folder above it, on the PATH, in %LOCALAPPDATA%\Programs\Ostrevan or in %ProgramFiles%\Ostrevan."
if "%mode%"=="print" goto log_told
for %%t in ("%told%") do echo %%~t
pause
exit /b 1

:no_folder
if "%mode%"=="print" exit /b 1
for %%f in ("%folder%") do echo There is no folder %%~f: README.txt says how to make it.
pause
exit /b 1

:log_told
for %%t in ("%told%") do >>ostrevan.log echo %DATE% %TIME% %%~t
exit /b 1

:succeed
exit /b 0
