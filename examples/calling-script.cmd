@echo off
rem A calling script: puts the text into the program's folder, starts the program with the
rem command string, waits for the status file, then prints the scrubbed text.
rem
rem   calling-script.cmd PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
rem
rem PROGRAM_FOLDER holds Quillomar.exe (each caller its own copy: the program works in the folder
rem that holds it). Give the command string in double quotes: unquoted, cmd splits it at every
rem space, comma, semicolon and =, and takes & | < > for its own. Without one a demo command
rem string is used. Prints ModData.txt as the program wrote it and exits 0; on an ERROR status
rem prints the status to standard error and exits 1; with no status after QUILLOMAR_TIMEOUT
rem seconds (30 by default) says so and exits 2.

rem The arguments are taken while delayed expansion is off, so that a ! in them stays, and inside
rem the quotes of set "name=value", where & | ^ < > are ordinary characters. From then on they are
rem only used as !name!: delayed expansion comes after cmd has looked for special characters, and
rem nothing in the value is looked at again.
setlocal DisableDelayedExpansion
set "folder=%~1"
set "input=%~2"
set "command=%~3"
rem In a batch file a doubled percent sign stands for one.
if not defined command set "command=::LF=::SP|::CR=::SP|100%%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"
if not defined QUILLOMAR_TIMEOUT set "QUILLOMAR_TIMEOUT=30"
setlocal EnableDelayedExpansion

if not defined input (
  >&2 echo usage: calling-script.cmd PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
  exit /b 64
)
set "program=!folder!\Quillomar.exe"
set "status_file=!folder!\ScrubSemaphore.txt"
if not exist "!program!" goto no_program
if not exist "!input!" goto no_input

rem The status of the last run must not be taken for this one's.
if exist "!status_file!" del /f /q "!status_file!"
copy /y /b "!input!" "!folder!\RawData.txt" >nul
if errorlevel 1 exit /b 64
rem The empty title: start takes its first quoted argument for the window title.
start "" "!program!" "!command!"

rem The program writes the status file last and replaces it whole: once it is there, it is
rem complete. ping stands in for a sleep of about a second (timeout.exe refuses to run when its
rem input is redirected).
set /a seconds_left=QUILLOMAR_TIMEOUT
:wait
if exist "!status_file!" goto status
if !seconds_left! leq 0 goto timed_out
set /a seconds_left-=1
ping -n 2 127.0.0.1 >nul
goto wait

:status
set "status="
set /p status=<"!status_file!"
if not "!status!"=="SUCCESS" (
  >&2 echo Quillomar reported:
  >&2 type "!status_file!"
  exit /b 1
)
type "!folder!\ModData.txt"
exit /b 0

:timed_out
>&2 echo No status from Quillomar after !QUILLOMAR_TIMEOUT! s; it may be waiting for an answer in a message box.
exit /b 2

:no_program
>&2 echo No program at !program!
exit /b 64

:no_input
>&2 echo No input file !input!
exit /b 64
