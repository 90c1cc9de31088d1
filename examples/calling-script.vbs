' A calling script: puts the text into the program's folder, starts the program with the command
' string, waits for the status file, then prints the scrubbed text.
'
'   cscript //nologo calling-script.vbs PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
'
' PROGRAM_FOLDER holds Quillomar.exe (each caller its own copy: the program works in the folder
' that holds it). Without a command string a demo one is used. Prints ModData.txt as the program
' wrote it and exits 0; on an ERROR status prints the status and exits 1; with no status after
' QUILLOMAR_TIMEOUT seconds (30 by default) ends the program it started and exits 2; wrong use
' exits 64.
'
' One run per program folder at a time: the file Quillomar.lock in the program folder, which
' the caller holds open for appending from before it touches the folder until it has read the
' run's files. The scripting host opens a file for writing without letting others write it, so
' another caller's open fails until this one closes it, and the system closes it when cscript
' ends, however it ends (a Ctrl+C, which a script cannot catch, or a kill), so a lock file nobody
' holds costs no wait. The file stays. The batch and Python callers open the same file alike, so
' all three take turns.
'
' Before its run the caller ends a Quillomar.exe still running from an earlier run of the same
' folder: the program file cannot be opened for writing while it runs, and its process is the
' Quillomar.exe whose path WMI names as this folder's (where WMI names no paths, as under Wine,
' the only Quillomar.exe running). The program's information words (--help, -h, /?, --version)
' given as the command string are passed to it without the lock or a wait.
'
' Messages go to standard error and the text to standard output where the scripting host has
' them; Wine's cscript has neither WScript.StdOut nor StdErr, and there everything is printed
' with WScript.Echo to standard output. The scripting host writes text in the OEM code page
' (the console's), the program's files are in the ANSI code page: characters above 127 reach
' the output unchanged only where the two are the same code page (on Windows the console's
' code page can be set with chcp; Wine's cscript always writes the OEM code page). The batch
' caller passes the bytes through as they are.
Option Explicit

Const DemoCommand = "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"
Const ForReading = 1
Const ForAppending = 8
Const ReadOnlyAttribute = 1

Dim fso, shell, wmi, args, folder, inputFile, command, timeoutSeconds, program, statusFile
Dim lockFile, lockStream, runner, status
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
Set args = WScript.Arguments
Set lockStream = Nothing

If args.Count < 2 Or args.Count > 3 Then
  Finish 64, "usage: calling-script.vbs PROGRAM_FOLDER INPUT_FILE [""COMMAND_STRING""]"
End If
folder = fso.GetAbsolutePathName(args(0))
inputFile = args(1)
If args.Count = 3 Then command = args(2) Else command = DemoCommand
timeoutSeconds = TimeoutSetting()
program = fso.BuildPath(folder, "Quillomar.exe")
statusFile = fso.BuildPath(folder, "ScrubSemaphore.txt")
lockFile = fso.BuildPath(folder, "Quillomar.lock")

' Wrong use is found before anything in the folder is touched.
If Not fso.FileExists(program) Then Finish 64, "No program at " & program
If Not Readable(inputFile) Then Finish 64, "No input file " & inputFile
' The program would take an empty argument for its own default string, which nobody calling
' through a script means.
If Len(command) = 0 Then
  Finish 64, "The command string is empty: give pairs such as a=b, or leave it out for the " & _
             "demo string."
End If

' The program's usage or version: no run file is touched, so there is no lock to take and no
' status to wait for. It prints the text where its output goes, here a file of this caller's
' (Wine's Exec gives no output to read).
Select Case command
  Case "--help", "-h", "/?", "--version"
    Dim textFile, exitCode
    textFile = fso.BuildPath(fso.GetSpecialFolder(2), fso.GetTempName())
    exitCode = shell.Run("cmd /d /s /c """"" & program & """ """ & command & """ >""" & _
                         textFile & """""", 0, True)
    If fso.FileExists(textFile) Then
      WriteOut ReadText(textFile)
      fso.DeleteFile textFile, True
    End If
    WScript.Quit exitCode
End Select

Set wmi = GetObject("winmgmts:\\.\root\cimv2")
TakeLock
EndEarlierProgram

' The status of the last run must not be taken for this one's.
On Error Resume Next
If fso.FileExists(statusFile) Then fso.DeleteFile statusFile, True
If Err.Number <> 0 Then Finish 64, "Cannot remove " & statusFile & ": " & Err.Description
fso.CopyFile inputFile, fso.BuildPath(folder, "RawData.txt"), True
If Err.Number <> 0 Then Finish 64, "No input file " & inputFile & ": " & Err.Description
On Error GoTo 0

' Exec (not Run) gives the started program's process id, so that a run left waiting for a person
' is ended by the caller that started it. The program and the command string each go in double
' quotes; the program splits its command line by its own rule (double quotes only group), and a
' command string holds no double quote: it writes ::QD.
Set runner = shell.Exec("""" & program & """ """ & command & """")
Dim started
started = Timer

' The program writes the status file last and replaces it whole: once it is there, it is
' complete.
Do Until fso.FileExists(statusFile)
  If Elapsed(started) >= timeoutSeconds Then
    EndProgram
    WaitForEnd 10
    WaitUntilFree 5
    Finish 2, "No status from Quillomar after " & timeoutSeconds & " s; it may be waiting " & _
              "for an answer in a message box. The program was ended."
  End If
  Pause
Loop
' It closes by itself right after writing the status; its files are complete once it has.
WaitForEnd 10

status = ReadText(statusFile)
Dim statusLines
statusLines = Split(status, vbCrLf)  ' Wine's VBScript cannot index a call's result directly
If statusLines(0) <> "SUCCESS" Then
  Finish 1, "Quillomar reported:" & vbCrLf & StripLineEnd(status)
End If
WriteOut ReadText(fso.BuildPath(folder, "ModData.txt"))
Finish 0, ""

' QUILLOMAR_TIMEOUT, or 30 when it is not set or not a number.
Function TimeoutSetting()
  Dim value
  ' Wine's ExpandEnvironmentStrings keeps the terminating NUL in the string.
  value = Replace(shell.ExpandEnvironmentStrings("%QUILLOMAR_TIMEOUT%"), Chr(0), "")
  If IsNumeric(value) Then TimeoutSetting = CDbl(value) Else TimeoutSetting = 30
End Function

' A regular file that can be opened for reading.
Function Readable(path)
  Readable = False
  If Not fso.FileExists(path) Then Exit Function
  On Error Resume Next
  Dim stream
  Set stream = fso.OpenTextFile(path, ForReading)
  If Err.Number = 0 Then
    stream.Close
    Readable = True
  End If
  On Error GoTo 0
End Function

' Seconds since start, across midnight (Timer starts again at 0 there).
Function Elapsed(start)
  Dim seconds
  seconds = Timer - start
  If seconds < 0 Then seconds = seconds + 86400
  Elapsed = seconds
End Function

Sub TakeLock()
  RemoveOldLockFolder
  Dim started, reason
  started = -1
  Do
    On Error Resume Next
    Set lockStream = fso.OpenTextFile(lockFile, ForAppending, True)
    reason = Err.Description
    If Err.Number = 0 Then
      On Error GoTo 0
      Exit Sub
    End If
    On Error GoTo 0
    Set lockStream = Nothing
    ' Held by another caller, or a file that cannot be made or opened at all.
    If fso.FolderExists(lockFile) Then
      Finish 64, "Cannot take the lock " & lockFile & ": it is a folder, not a file."
    End If
    If Not fso.FileExists(lockFile) Then
      Finish 64, "Cannot take the lock " & lockFile & ": the file cannot be made. " & reason
    End If
    If fso.GetFile(lockFile).Attributes And ReadOnlyAttribute Then
      Finish 64, "Cannot take the lock " & lockFile & ": the file is read-only."
    End If
    ' The time-out counts from the first time the lock is found taken.
    If started < 0 Then started = Timer
    If Elapsed(started) >= timeoutSeconds Then
      Finish 2, "The program folder " & folder & " is in use by another caller's run " & _
                "(Quillomar.lock); no status after " & timeoutSeconds & " s."
    End If
    Pause
  Loop
End Sub

' The callers before this one took the folder Quillomar.lock, with a file owner in it, as their
' lock. Such a folder, empty or holding only that file, is removed; anything else in the lock's
' place is not this caller's to remove.
Sub RemoveOldLockFolder()
  If Not fso.FolderExists(lockFile) Then Exit Sub
  Dim lockFolder
  Set lockFolder = fso.GetFolder(lockFile)
  On Error Resume Next
  If lockFolder.SubFolders.Count = 0 And lockFolder.Files.Count <= 1 Then
    If fso.FileExists(fso.BuildPath(lockFile, "owner")) Or lockFolder.Files.Count = 0 Then
      fso.DeleteFolder lockFile, True
    End If
  End If
  On Error GoTo 0
  If fso.FolderExists(lockFile) Then
    Finish 64, "Cannot take the lock " & lockFile & ": it is a folder, not a file, and holds " & _
               "more than an earlier caller's owner file."
  End If
End Sub

' Whether the program file cannot be opened for writing: it runs (or another program holds it).
Function ProgramInUse()
  On Error Resume Next
  Dim stream
  Set stream = fso.OpenTextFile(program, ForAppending)
  ProgramInUse = (Err.Number <> 0)
  If Err.Number = 0 Then stream.Close
  On Error GoTo 0
End Function

' Waits at most limit seconds for the program file to be free.
Sub WaitUntilFree(limit)
  Dim started
  started = Timer
  Do While ProgramInUse() And Elapsed(started) < limit
    Pause
  Loop
End Sub

' A Quillomar.exe still running from an earlier run of this folder would write its files into
' this one: one whose caller was killed, or one started by hand. It is the Quillomar.exe whose
' path is this folder's program; where WMI names no paths (Wine), the only one running.
Sub EndEarlierProgram()
  If Not ProgramInUse() Then Exit Sub
  Dim process, pids, pid, count
  pids = ""
  count = 0
  On Error Resume Next
  For Each process In wmi.ExecQuery("SELECT ProcessId, ExecutablePath FROM Win32_Process " & _
                                    "WHERE Name = 'Quillomar.exe'")
    count = count + 1
    If LCase(process.ExecutablePath & "") = LCase(program) Then
      pids = pids & " " & process.ProcessId
    End If
  Next
  If Err.Number <> 0 Then
    ' No paths: every Quillomar.exe running.
    Err.Clear
    On Error GoTo 0
    pids = ""
    count = 0
    For Each process In wmi.ExecQuery("SELECT ProcessId FROM Win32_Process " & _
                                      "WHERE Name = 'Quillomar.exe'")
      count = count + 1
      pids = pids & " " & process.ProcessId
    Next
    If count > 1 Then
      Finish 2, "Quillomar.exe runs from " & folder & ", and the system names no process's " & _
                "path to tell it from the other Quillomar.exe processes (process ids" & pids & _
                "); no run was started."
    End If
  End If
  On Error GoTo 0
  If pids = "" Then Exit Sub
  For Each pid In Split(Trim(pids), " ")
    shell.Run "taskkill /f /pid " & pid, 0, True
  Next
  WaitUntilFree 5
  If ProgramInUse() Then
    Finish 2, "Quillomar.exe (process" & pids & ") still runs from " & folder & _
              " after taskkill; no run was started."
  End If
  WriteErr "Quillomar (process" & pids & ") was still running in " & folder & _
           " from an earlier run; it was ended."
End Sub

' Ends the started program at once. Exec's Terminate first asks its windows to close, which
' answers a waiting box and lets the run go on to write its files after all.
Sub EndProgram()
  shell.Run "taskkill /f /pid " & runner.ProcessID, 0, True
End Sub

' Waits for the started program to end, at most limit seconds.
Sub WaitForEnd(limit)
  Dim started
  started = Timer
  Do While runner.Status = 0 And Elapsed(started) < limit
    Pause
  Loop
End Sub

' Waits about a tenth of a second. Wine's scripting host has no WScript.Sleep: there a ping to
' an address kept for documentation (it never answers on a real network) waits at most 100 ms;
' where it is answered at once, starting it still takes a moment.
Sub Pause()
  On Error Resume Next
  WScript.Sleep 100
  If Err.Number <> 0 Then
    On Error GoTo 0
    shell.Run "ping -n 1 -w 100 192.0.2.1", 0, True
  End If
  On Error GoTo 0
End Sub

' The file's text in the system's ANSI code page, as the program writes it.
Function ReadText(path)
  ReadText = ""
  If fso.GetFile(path).Size = 0 Then Exit Function  ' ReadAll fails on an empty file
  Dim stream
  Set stream = fso.OpenTextFile(path, ForReading)
  ReadText = stream.ReadAll
  stream.Close
End Function

Function StripLineEnd(text)
  StripLineEnd = text
  If Right(text, 2) = vbCrLf Then StripLineEnd = Left(text, Len(text) - 2)
End Function

' The text exactly as it is. Where there is no StdOut, Echo ends what it prints with CR LF, as
' every line the program writes already ends; an empty text prints nothing at all.
Sub WriteOut(text)
  On Error Resume Next
  WScript.StdOut.Write text
  If Err.Number <> 0 Then
    On Error GoTo 0
    If Len(text) > 0 Then WScript.Echo StripLineEnd(text)
  End If
  On Error GoTo 0
End Sub

Sub WriteErr(text)
  On Error Resume Next
  WScript.StdErr.WriteLine text
  If Err.Number <> 0 Then
    On Error GoTo 0
    WScript.Echo text
  End If
  On Error GoTo 0
End Sub

' Every way out: the lock is let go, the message said, the exit code given.
Sub Finish(code, message)
  If Not lockStream Is Nothing Then lockStream.Close
  If message <> "" Then WriteErr message
  WScript.Quit code
End Sub
