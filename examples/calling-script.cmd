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
rem seconds (30 by default) ends the program it started and exits 2; wrong use exits 64.
rem
rem One run per program folder at a time: the folder Quillomar.lock (made with mkdir, which only
rem one caller can win) holds the file owner with the process id of the cmd running this file.
rem A lock whose owner is gone is taken over. Run the file with cmd /c (as scripts and shortcuts
rem do): typed at a prompt it runs inside that prompt's cmd, which lives on after a Ctrl+C, so a
rem lock left by a run stopped that way is only taken over once that prompt is closed.
rem
rem What cmd lacks is done with tools both Windows and Wine have: process ids through
rem "wmic process get" (Wine's wmic knows no where clause and no call create; on Windows 11 wmic
rem may have to be added as an optional feature), ending a process with taskkill, waiting with
rem ping, and the time-outs kept by a timer this file starts in the background (%TIME% has no
rem seconds under Wine).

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
if not defined QUILLOMAR_TIMEOUT set "QUILLOMAR_TIMEOUT=30"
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

rem A folder of this run's own beside the other callers' (mkdir: only one can make a name), for
rem the timer's marks; removing it also stops the timer.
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

call :find_own_pid
if not defined own_pid (
  set "message=Cannot find the process id of this caller's cmd with wmic; nothing was run."
  set "code=64"
  goto finish
)
call :take_lock
if defined message goto finish

rem The status of the last run must not be taken for this one's.
if exist "!status_file!" del /f /q "!status_file!"
if exist "!status_file!" (
  set "message=Cannot remove !status_file!"
  set "code=64"
  goto finish
)
copy /y /b "!input!" "!folder!\RawData.txt" >nul 2>nul
if errorlevel 1 (
  set "message=No input file !input!: it cannot be read"
  set "code=64"
  goto finish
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
set "status="
set /p status=<"!status_file!"
if not "!status!"=="SUCCESS" (
  >&2 echo Quillomar reported:
  >&2 type "!status_file!"
  set "code=1"
  goto finish
)
type "!folder!\ModData.txt"
set "code=0"
goto finish

:timed_out
call :find_program
set "ended=The program was ended."
if not defined program_pids set "ended=The program had ended by itself."
set "ambiguous="
for /f "tokens=2" %%p in ("!program_pids!") do set "ambiguous=1"
if defined ambiguous (
  set "ended=It could not be ended: several Quillomar.exe processes have no parent to tell which one this caller started (process ids!program_pids!)."
) else if defined program_pids (
  for %%p in (!program_pids!) do taskkill /f /pid %%p >nul 2>nul
  set "remaining=50"
  call :wait_until_ended
)
set "message=No status from Quillomar after !QUILLOMAR_TIMEOUT! s; it may be waiting for an answer in a message box. !ended!"
set "code=2"
goto finish

:wait_until_ended
call :find_program
if not defined program_pids exit /b 0
set /a remaining-=1
if !remaining! leq 0 exit /b 0
call :pause
goto wait_until_ended

rem Every way out after the scratch folder was made: the lock released when this run holds it,
rem the scratch folder (and with it the timer) gone, the message said, the exit code given.
:finish
if defined lock_held (
  del /f /q "!lock!\owner" 2>nul
  rd "!lock!" 2>nul
)
rd /s /q "!scratch!" 2>nul
if defined message >&2 echo !message!
exit /b !code!

rem Takes the lock, waiting for another caller's run to end; sets message and code when it is not
rem had within the time-out.
:take_lock
set "message="
set "round=0"
:try_lock
call :make_folder "!lock!"
if defined made goto lock_made
rem The time-out counts from the first time the lock is found taken.
if !round! equ 0 call :start_timer lock-expired
set "owner="
if exist "!lock!\owner" set /p owner=<"!lock!\owner"
if not defined owner (
  rem Made but not yet written, or its caller was killed in between: given 2 s to appear.
  ping -n 3 127.0.0.1 >nul
  if not exist "!lock!\owner" call :remove_lock
) else (
  rem Whether the owner still runs is asked every tenth round: wmic takes a while.
  set /a check=round %% 10
  if !check! equ 0 (
    call :list_processes
    if not defined name_!owner! call :remove_lock
  )
)
if exist "!scratch!\lock-expired" (
  if not defined owner set "owner=unknown"
  set "message=The program folder !folder! is in use by another caller's run (Quillomar.lock, process !owner!); no status after !QUILLOMAR_TIMEOUT! s."
  set "code=2"
  exit /b 0
)
set /a round+=1
call :pause
goto try_lock
:lock_made
set "lock_held=1"
>"!lock!\owner" echo !own_pid!
exit /b 0

rem mkdir: of several callers making the same folder only one succeeds; made tells whether this
rem one did. Wine's mkdir sets errorlevel 1 either way, so it is told by the message mkdir leaves.
:make_folder
set "made=1"
for /f "delims=" %%e in ('mkdir %1 2^>^&1') do set "made="
exit /b 0

rem Takes away a lock whose owner is gone; whoever makes the folder next wins it.
:remove_lock
del /f /q "!lock!\owner" 2>nul
rd "!lock!" 2>nul
exit /b 0

rem The process id of the cmd running this file. for /f runs wmic through a cmd of its own, whose
rem parent is this one; with other callers asking at the same moment there is more than one wmic
rem and no telling which is this caller's, so it asks again.
:find_own_pid
set "own_pid="
for /l %%t in (1,1,20) do if not defined own_pid call :try_own_pid
exit /b 0
:try_own_pid
call :list_processes
for /f "tokens=2" %%p in ("!wmic_pids!") do (
  call :pause
  exit /b 0
)
rem (A subroutine for each step: Wine's cmd does not expand !parent_%%p!.)
call :parent_of !wmic_pids!
call :parent_of !parent!
set "own_pid=!parent!"
exit /b 0
:parent_of
set "parent="
if not "%~1"=="" set "parent=!parent_%~1!"
exit /b 0

rem The Quillomar.exe processes this caller started, in program_pids (empty when none runs): the
rem program's parent is the launcher, whose parent is this cmd. Wine's cmd has start.exe start
rem the launcher, which ends at once, so there it is a Quillomar.exe whose launcher's parent no
rem longer runs and which did not run when this caller first looked (only one run per folder,
rem and other folders' runs started in between cannot be told apart).
:find_program
call :list_processes
set "program_pids="
for %%p in (!quillomar_pids!) do call :consider_program %%p
exit /b 0
:consider_program
rem Wine's cmd goes once through a for over an empty list.
if "%~1"=="" exit /b 0
set "pid=%1"
set "launcher=!parent_%1!"
call :parent_of !launcher!
if "!parent!"=="!own_pid!" (
  set "program_pids=!program_pids! !pid!"
  exit /b 0
)
if defined name_!parent! exit /b 0
if defined before_!pid! exit /b 0
set "program_pids=!program_pids! !pid!"
exit /b 0

rem Every process now: name_<pid> its name, parent_<pid> its parent's id; the ids of the wmic.exe
rem and Quillomar.exe processes in wmic_pids and quillomar_pids. The first listing's ids are kept
rem as before_<pid>.
:list_processes
for /f "delims==" %%v in ('set name_ 2^>nul') do set "%%v="
for /f "delims==" %%v in ('set parent_ 2^>nul') do set "%%v="
set "wmic_pids="
set "quillomar_pids="
for /f "skip=1 tokens=1-3" %%a in ('wmic process get Name^,ParentProcessId^,ProcessId') do call :note_process %%a %%b %%c
set "listed_once=1"
exit /b 0
:note_process
set "name_%3=%1"
set "parent_%3=%2"
if not defined listed_once set "before_%3=1"
if /i "%1"=="wmic.exe" set "wmic_pids=!wmic_pids! %3"
if /i "%1"=="Quillomar.exe" set "quillomar_pids=!quillomar_pids! %3"
exit /b 0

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
