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
rem seconds (30 by default, also when it is set but empty) ends the program it started and exits
rem 2; wrong use exits 64. A command string that is one of the program's information words
rem (--help, -h, /?, --version) prints the program's text and exits 0, with no lock and no wait.
rem
rem One run per program folder at a time: the file Quillomar.lock in the program folder, held
rem open as the output of the part of this file that runs the program. cmd opens a redirection's
rem file for writing without letting others write it, so a second caller's redirection to it fails
rem until the first caller's ends; the system closes it when this cmd ends, however it ends, so a
rem lock file nobody holds costs no wait. The file stays. (It is the output, not a handle of its
rem own such as 9>, because Wine's cmd redirects no handle but 1 and 2: the held part prints
rem nothing, and what it has for standard output and error is printed once it is done.) The
rem VBScript and Python callers open the same file without sharing, so all three take turns.
rem
rem Before its run the caller ends a Quillomar.exe still running from an earlier run of the same
rem folder: the program file cannot be opened for writing while it runs, and its process is the
rem Quillomar.exe whose path wmic names as this folder's (where the system names no paths, as
rem under Wine, the only Quillomar.exe running).
rem
rem What cmd lacks is done with tools both Windows and Wine have: processes listed by
rem "wmic process get" (Wine's wmic knows no where clause; on Windows 11 wmic may have to be added
rem as an optional feature), ending a process with taskkill, waiting with ping, and the time-outs
rem kept by a timer this file starts in the background (%TIME% has no seconds under Wine).

if "%~1"==":timer" goto timer
if "%~1"==":launch" goto launch

rem The arguments are taken while delayed expansion is off, so that a ! in them stays, and inside
rem the quotes of set "name=value", where & | ^ < > are ordinary characters. From then on they are
rem only used as !name!: delayed expansion comes after cmd has looked for special characters, and
rem nothing in the value is looked at again.
setlocal DisableDelayedExpansion
set "folder=%~1"
set "input=%~2"
set "command=%~3"
set "given_empty="
if not defined command if not [%3]==[] set "given_empty=1"
rem In a batch file a doubled percent sign stands for one.
if not defined command set "command=::LF=::SP|::CR=::SP|100%%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"
rem Set but empty is the default too (Wine's cmd counts an empty variable as defined).
if "%QUILLOMAR_TIMEOUT%"=="" set "QUILLOMAR_TIMEOUT=30"
set "too_many="
if not [%4]==[] set "too_many=1"
setlocal EnableDelayedExpansion

if not defined input goto usage
if defined too_many goto usage
set "program=!folder!\Quillomar.exe"
set "status_file=!folder!\ScrubSemaphore.txt"
set "lock=!folder!\Quillomar.lock"
rem Wrong use is found before anything in the folder is touched.
if not exist "!program!" goto no_program
if not exist "!input!" goto no_input
rem A folder's attributes begin with d.
for %%f in ("!input!") do set "attributes=%%~af"
if /i "!attributes:~0,1!"=="d" goto no_input
rem The program would take an empty argument for its own default string, which nobody calling
rem through a script means.
if defined given_empty goto empty_command

rem The program's information words: it prints its usage or version where its output goes and
rem touches no run file, so there is no lock to take and no status to wait for.
if "!command!"=="--help" goto information
if "!command!"=="-h" goto information
if "!command!"=="/?" goto information
if "!command!"=="--version" goto information

rem A folder of this run's own beside the other callers' (mkdir: only one can make a name), for
rem the timer's marks and what the held part leaves to print; removing it also stops the timer.
set "tries=0"
:make_scratch
set /a tries+=1
if !tries! gtr 100 (
  >&2 echo Cannot make a folder in !TEMP! for this caller's run; nothing was run.
  exit /b 64
)
set "scratch=!TEMP!\Quillomar-caller-!random!"
call :make_folder "!scratch!"
if not defined made goto make_scratch

set "message="
set "code=0"
set "note="
set "report="
set "output="
rem The callers before this one took the folder Quillomar.lock, with a file owner in it, as their
rem lock. Such a folder, empty or holding only that file, is removed; anything else in the lock's
rem place is not this caller's to remove. (Wine's "if exist" takes a file for a folder when its
rem name ends with a backslash: a folder is told by its attributes.)
call :is_folder "!lock!"
if defined is_folder (
  if exist "!lock!\owner" del /f /q "!lock!\owner" >nul 2>nul
  rd "!lock!" >nul 2>nul
)
call :is_folder "!lock!"
if defined is_folder (
  set "message=Cannot take the lock !lock!: it is a folder, not a file, and holds more than an earlier caller's owner file."
  set "code=64"
  goto finish
)
set "round=0"
:try_lock
set "held="
call :try_lock_once 2>nul
if defined held goto finish
rem Not had: held by another caller, or a file that cannot be made or opened at all.
call :is_folder "!lock!"
if defined is_folder (
  set "message=Cannot take the lock !lock!: it is a folder, not a file."
  set "code=64"
  goto finish
)
if not exist "!lock!" (
  set "message=Cannot take the lock !lock!: the file cannot be made."
  set "code=64"
  goto finish
)
call :attributes "!lock!"
if /i "%attributes:~1,1%"=="r" (
  set "message=Cannot take the lock !lock!: the file is read-only."
  set "code=64"
  goto finish
)
rem The time-out counts from the first time the lock is found taken.
if !round! equ 0 call :start_timer lock-expired
set /a round+=1
if exist "!scratch!\lock-expired" (
  set "message=The program folder !folder! is in use by another caller's run (Quillomar.lock); no status after !QUILLOMAR_TIMEOUT! s."
  set "code=2"
  goto finish
)
call :pause
goto try_lock

rem Every way out after the scratch folder was made: what the held part left printed, the scratch
rem folder (and with it the timer) gone, the message said, the exit code given.
:finish
if defined note >&2 echo !note!
if defined report (
  >&2 echo Quillomar reported:
  >&2 type "!scratch!\status"
)
if defined output type "!scratch!\output"
rd /s /q "!scratch!" 2>nul
if defined message >&2 echo !message!
exit /b !code!

rem The held part keeps its messages for later, so its standard error can go where the message
rem goes that cmd gives when another caller holds the file (Wine's cmd gives it before it looks
rem at a 2> on the same line).
:try_lock_once
call :held_run >>"!lock!"
exit /b 0

rem The run, with this cmd's output the held lock file: it prints nothing, but leaves in the
rem scratch folder and in note, report, output, message and code what is printed once the file is
rem let go.
:held_run
set "held=1"
call :end_folder_program
if defined unended (
  set "message=!unended!; no run was started."
  set "code=2"
  exit /b 0
)
if defined ended_pids (
  set "note=Quillomar (process!ended_pids!) was still running in !folder! from an earlier run; it was ended."
)
rem The status of the last run must not be taken for this one's.
if exist "!status_file!" del /f /q "!status_file!" >nul 2>nul
if exist "!status_file!" (
  set "message=Cannot remove !status_file!"
  set "code=64"
  exit /b 0
)
copy /y /b "!input!" "!folder!\RawData.txt" >nul 2>nul
if errorlevel 1 (
  set "message=No input file !input!: it cannot be read"
  set "code=64"
  exit /b 0
)
rem The time-out counts from the program's start.
call :start_timer run-expired
start "" /b cmd /d /s /c ""%~f0" :launch" <nul >nul 2>nul

rem The program writes the status file last and replaces it whole: once it is there, it is
rem complete.
:wait_for_status
if exist "!status_file!" goto status
if exist "!scratch!\run-expired" goto timed_out
call :pause
goto wait_for_status

:status
rem It closes by itself right after writing the status; its files are complete once it has. The
rem bound: about 10 s.
set "remaining=100"
:wait_for_end
if exist "!scratch!\ended" goto read_status
set /a remaining-=1
if !remaining! leq 0 goto read_status
call :pause
goto wait_for_end

:read_status
rem Copied while the folder is this run's: the next caller's run may replace them at once.
set "status="
set /p status=<"!status_file!"
copy /y /b "!status_file!" "!scratch!\status" >nul 2>nul
if not "!status!"=="SUCCESS" (
  set "report=1"
  set "code=1"
  exit /b 0
)
copy /y /b "!folder!\ModData.txt" "!scratch!\output" >nul 2>nul
if errorlevel 1 (
  set "message=Cannot read !folder!\ModData.txt"
  set "code=1"
  exit /b 0
)
set "output=1"
set "code=0"
exit /b 0

:timed_out
call :end_folder_program
set "ended=The program was ended."
if not defined ended_pids set "ended=The program had ended by itself."
if defined unended set "ended=It could not be ended: !unended!."
set "message=No status from Quillomar after !QUILLOMAR_TIMEOUT! s; it may be waiting for an answer in a message box. !ended!"
set "code=2"
exit /b 0

rem Ends the Quillomar.exe that runs from this folder, if one does, and waits until it is gone;
rem ended_pids are the ids it ended. The program file cannot be opened for writing while it runs,
rem which is all there is to ask when none does. Its process is then the Quillomar.exe whose path
rem is this folder's program; where wmic names no paths (Wine), the only Quillomar.exe running.
rem Sets unended to the reason when it cannot tell which process it is or cannot end it.
:end_folder_program
set "ended_pids="
set "unended="
call :program_in_use
if not defined in_use exit /b 0
call :full_path "!program!"
set "pids="
set "paths_named="
rem wmic ends each value with an extra CR, which the inner for takes away.
for /f "tokens=1,* delims==" %%a in ('wmic process where "name='Quillomar.exe'" get ExecutablePath^,ProcessId /value 2^>nul') do (
  for /f "delims=" %%v in ("%%b") do call :note_value %%a "%%v"
)
if not defined paths_named (
  set "count=0"
  for /f "skip=1 tokens=1,2" %%a in ('wmic process get Name^,ProcessId 2^>nul') do (
    if /i "%%a"=="Quillomar.exe" call :note_unnamed %%b
  )
  if !count! gtr 1 (
    set "unended=Quillomar.exe runs from !folder!, and the system names no process's path to tell it from the other Quillomar.exe processes (process ids!pids!)"
    exit /b 0
  )
)
if not defined pids exit /b 0
for %%p in (!pids!) do taskkill /f /pid %%p >nul 2>nul
set "remaining=50"
:wait_until_ended
call :program_in_use
if not defined in_use (
  set "ended_pids=!pids!"
  exit /b 0
)
set /a remaining-=1
if !remaining! leq 0 (
  set "unended=Quillomar.exe (process!pids!) still runs from !folder! after taskkill"
  exit /b 0
)
call :pause
goto wait_until_ended

:note_value
if /i "%~1"=="ExecutablePath" (
  set "paths_named=1"
  set "this_path=%~2"
)
if /i "%~1"=="ProcessId" if /i "!this_path!"=="!program_path!" set "pids=!pids! %~2"
exit /b 0

:note_unnamed
rem Wine's cmd goes once through a for over an empty list.
if "%~1"=="" exit /b 0
set /a count+=1
set "pids=!pids! %1"
exit /b 0

rem in_use is set when the program file cannot be opened for writing: it runs (or another program
rem holds it). The file is opened to add nothing and closed again.
:program_in_use
set "in_use=1"
call :program_free >>"!program!" 2>nul
exit /b 0
:program_free
set "in_use="
exit /b 0

rem mkdir: of several callers making the same folder only one succeeds; made tells whether this
rem one did. Wine's mkdir sets errorlevel 1 either way, so it is told by the message mkdir leaves.
rem (Each a subroutine: Wine's cmd gives no attributes or full path for a !name! in a for's set,
rem only for a subroutine's argument, and takes no part of a value in !name:~0,1!.)
:is_folder
set "is_folder="
if not exist "%~1" exit /b 0
set "attributes=%~a1"
if /i "%attributes:~0,1%"=="d" set "is_folder=1"
exit /b 0
:attributes
set "attributes=%~a1"
exit /b 0
:full_path
set "program_path=%~f1"
exit /b 0

:make_folder
set "made=1"
for /f "delims=" %%e in ('mkdir %1 2^>^&1') do set "made="
exit /b 0

:information
"!program!" "!command!"
exit /b !errorlevel!

rem The launcher, in the background: starts the program and waits for it (cmd waits for a program
rem a batch file starts, windowed or not), then leaves the mark ended in the scratch folder. Its
rem settings come from the environment it inherits, and go in as !name!, after cmd has looked for
rem special characters.
:launch
setlocal EnableDelayedExpansion
"!program!" "!command!"
if exist "!scratch!\" type nul >"!scratch!\ended"
exit

rem A timer in the background: after QUILLOMAR_TIMEOUT s it leaves the mark %1 in the scratch
rem folder, unless that folder is gone by then (it looks once a second and then stops). It is
rem this file again, taking its settings from the environment it inherits.
:start_timer
start "" /b cmd /d /s /c ""%~f0" :timer %1" <nul >nul 2>nul
exit /b 0
:timer
for /l %%i in (1,1,%QUILLOMAR_TIMEOUT%) do if exist "%scratch%\" ping -n 2 127.0.0.1 >nul
if exist "%scratch%\" type nul >"%scratch%\%~2"
exit

rem Waits about a tenth of a second: a ping to an address kept for documentation, which never
rem answers on a real network, waits its 100 ms. (timeout refuses to run when its input is
rem redirected and counts whole seconds; where that address is answered at once or there is no
rem network, starting ping still takes a moment, and the time-outs are kept by the timer anyway.)
:pause
ping -n 1 -w 100 192.0.2.1 >nul
exit /b 0

:usage
>&2 echo usage: calling-script.cmd PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
exit /b 64

:no_program
>&2 echo No program at !program!
exit /b 64

:no_input
>&2 echo No input file !input!
exit /b 64

:empty_command
>&2 echo The command string is empty: give pairs such as a=b, or leave it out for the demo string.
exit /b 64
