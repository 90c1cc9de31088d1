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
' One run per program folder at a time: the folder Quillomar.lock (made with mkdir, which only
' one caller can win) holds the file owner with this cscript's process id. A lock whose owner is
' gone is taken over. A script cannot catch Ctrl+C: a caller ended that way leaves its lock, and
' the next caller takes it over once it sees the process is gone.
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
Const OwnerGraceSeconds = 2  ' a lock folder without owner file for longer: its caller was killed

Dim fso, shell, wmi, args, folder, inputFile, command, timeoutSeconds, program, statusFile
Dim lockFolder, ownerFile, lockHeld, myPid, runner, status
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
Set args = WScript.Arguments
lockHeld = False

If args.Count < 2 Or args.Count > 3 Then
  Finish 64, "usage: calling-script.vbs PROGRAM_FOLDER INPUT_FILE [""COMMAND_STRING""]"
End If
folder = fso.GetAbsolutePathName(args(0))
inputFile = args(1)
If args.Count = 3 Then command = args(2) Else command = DemoCommand
timeoutSeconds = TimeoutSetting()
program = fso.BuildPath(folder, "Quillomar.exe")
statusFile = fso.BuildPath(folder, "ScrubSemaphore.txt")
lockFolder = fso.BuildPath(folder, "Quillomar.lock")
ownerFile = fso.BuildPath(lockFolder, "owner")

' Wrong use is found before anything in the folder is touched.
If Not fso.FileExists(program) Then Finish 64, "No program at " & program
If Not Readable(inputFile) Then Finish 64, "No input file " & inputFile
' The program would take an empty argument for its own default string, which nobody calling
' through a script means.
If Len(command) = 0 Then
  Finish 64, "The command string is empty: give pairs such as a=b, or leave it out for the " & _
             "demo string."
End If

Set wmi = GetObject("winmgmts:\\.\root\cimv2")
myPid = OwnPid()
If myPid = 0 Then Finish 64, "Cannot find this caller's process id through WMI; nothing was run."
TakeLock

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

' This cscript's process id: the parent of a child it starts. The child (a cmd reading its input
' from the pipe Exec gives it) waits until it is ended.
Function OwnPid()
  Dim child, process
  Set child = shell.Exec("cmd /d /k")
  OwnPid = 0
  For Each process In wmi.ExecQuery("SELECT ParentProcessId FROM Win32_Process WHERE " & _
                                    "ProcessId = " & child.ProcessID)
    OwnPid = process.ParentProcessId
  Next
  child.Terminate
End Function

Function Running(pid)
  Running = wmi.ExecQuery("SELECT ProcessId FROM Win32_Process WHERE ProcessId = " & _
                          pid).Count > 0
End Function

' Seconds since start, across midnight (Timer starts again at 0 there).
Function Elapsed(start)
  Dim seconds
  seconds = Timer - start
  If seconds < 0 Then seconds = seconds + 86400
  Elapsed = seconds
End Function

Sub TakeLock()
  Dim started, missingSince, owner
  started = Timer
  missingSince = -1
  Do
    If MakeFolder(lockFolder) Then
      lockHeld = True
      If WriteOwner() Then Exit Sub
      ' Taken away in between by a caller that took this one for dead: try again.
      lockHeld = False
    End If
    owner = ReadOwner()
    If owner = "" Then
      ' Made but not yet written, or its caller was killed in between.
      If missingSince < 0 Then missingSince = Timer
      If Elapsed(missingSince) > OwnerGraceSeconds Then RemoveStaleLock
    Else
      missingSince = -1
      If IsNumeric(owner) Then
        If Not Running(owner) Then RemoveStaleLock
      End If
    End If
    If Elapsed(started) >= timeoutSeconds Then
      If owner = "" Then owner = "unknown"
      Finish 2, "The program folder " & folder & " is in use by another caller's run " & _
                "(Quillomar.lock, process " & owner & "); no status after " & _
                timeoutSeconds & " s."
    End If
    Pause
  Loop
End Sub

' mkdir: only one of several callers making the same folder succeeds.
Function MakeFolder(path)
  On Error Resume Next
  fso.CreateFolder path
  MakeFolder = (Err.Number = 0)
  On Error GoTo 0
End Function

Function WriteOwner()
  On Error Resume Next
  Dim stream
  Set stream = fso.CreateTextFile(ownerFile, True)
  If Err.Number = 0 Then
    stream.WriteLine myPid
    stream.Close
  End If
  WriteOwner = (Err.Number = 0)
  On Error GoTo 0
End Function

' The owner's process id, or "" while the file is not there (or not yet written).
Function ReadOwner()
  ReadOwner = ""
  On Error Resume Next
  Dim stream
  Set stream = fso.OpenTextFile(ownerFile, ForReading)
  If Err.Number = 0 Then
    If Not stream.AtEndOfStream Then ReadOwner = Trim(stream.ReadLine)
    stream.Close
  End If
  On Error GoTo 0
End Function

' Takes away a lock whose owner is gone; whoever makes the folder next wins it.
Sub RemoveStaleLock()
  On Error Resume Next
  If fso.FileExists(ownerFile) Then fso.DeleteFile ownerFile, True
  fso.DeleteFolder lockFolder, True
  On Error GoTo 0
End Sub

Sub ReleaseLock()
  If Not lockHeld Then Exit Sub
  lockHeld = False
  RemoveStaleLock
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

' Every way out: the lock is released, the message said, the exit code given.
Sub Finish(code, message)
  ReleaseLock
  If message <> "" Then WriteErr message
  WScript.Quit code
End Sub
