' A calling script: puts the text into the program's folder, starts the program with the command
' string, waits for the status file, then prints the scrubbed text.
'
'   cscript //nologo calling-script.vbs PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]
'
' PROGRAM_FOLDER holds Quillomar.exe (each caller its own copy: the program works in the folder
' that holds it). Without a command string a demo one is used. Prints ModData.txt as the program
' wrote it and exits 0; on an ERROR status prints the status and exits 1; with no status after
' QUILLOMAR_TIMEOUT seconds (30 by default) says so and exits 2. Everything is printed with
' WScript.Echo, to standard output under cscript (Wine's scripting host has no StdOut or StdErr).
Option Explicit

Const DemoCommand = "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"
Const ForReading = 1

Dim fso, shell, args, folder, inputFile, command, timeoutMs, program, statusFile
Dim waitedMs, status, statusLines
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
Set args = WScript.Arguments

If args.Count < 2 Or args.Count > 3 Then
  Fail 64, "usage: cscript //nologo calling-script.vbs PROGRAM_FOLDER INPUT_FILE " & _
           "[""COMMAND_STRING""]"
End If
folder = fso.GetAbsolutePathName(args(0))
inputFile = args(1)
If args.Count = 3 Then command = args(2) Else command = DemoCommand
timeoutMs = 1000 * TimeoutSeconds()
program = fso.BuildPath(folder, "Quillomar.exe")
statusFile = fso.BuildPath(folder, "ScrubSemaphore.txt")
If Not fso.FileExists(program) Then Fail 64, "No program at " & program
If Not fso.FileExists(inputFile) Then Fail 64, "No input file " & inputFile

' The status of the last run must not be taken for this one's.
If fso.FileExists(statusFile) Then fso.DeleteFile statusFile, True
fso.CopyFile inputFile, fso.BuildPath(folder, "RawData.txt"), True
' Run takes the whole command line: the program and the command string each in double quotes,
' written "" inside a VBScript string. The program splits the line by its own rule (double quotes
' only group), and a command string holds no double quote: it writes ::QD.
shell.Run """" & program & """ """ & command & """", 1, False

' The program writes the status file last and replaces it whole: once it is there, it is
' complete.
waitedMs = 0
Do Until fso.FileExists(statusFile)
  If waitedMs >= timeoutMs Then
    Fail 2, "No status from Quillomar after " & (timeoutMs / 1000) & _
            " s; it may be waiting for an answer in a message box."
  End If
  waitedMs = waitedMs + Pause()
Loop

status = ReadText(statusFile)
statusLines = Split(status, vbCrLf)
If statusLines(0) <> "SUCCESS" Then Fail 1, "Quillomar reported:" & vbCrLf & status
Print ReadText(fso.BuildPath(folder, "ModData.txt"))
WScript.Quit 0

' QUILLOMAR_TIMEOUT, or 30 when it is not set.
Function TimeoutSeconds()
  Dim value
  ' Wine's ExpandEnvironmentStrings keeps the terminating NUL in the string.
  value = Replace(shell.ExpandEnvironmentStrings("%QUILLOMAR_TIMEOUT%"), Chr(0), "")
  If IsNumeric(value) Then TimeoutSeconds = CDbl(value) Else TimeoutSeconds = 30
End Function

' Waits a little; how many milliseconds. Wine's scripting host has no WScript.Sleep: there ping
' waits about a second.
Function Pause()
  On Error Resume Next
  WScript.Sleep 100
  If Err.Number = 0 Then
    Pause = 100
  Else
    On Error GoTo 0
    shell.Run "ping -n 2 127.0.0.1", 0, True
    Pause = 1000
  End If
End Function

' The file's text in the system's ANSI code page, as the program writes it.
Function ReadText(path)
  ReadText = ""
  If fso.GetFile(path).Size = 0 Then Exit Function  ' ReadAll fails on an empty file
  Dim stream
  Set stream = fso.OpenTextFile(path, ForReading)
  ReadText = stream.ReadAll
  stream.Close
End Function

' Prints text as it is: Echo ends what it prints with CR LF, as every line of the program's files
' already ends.
Sub Print(text)
  If Right(text, 2) = vbCrLf Then text = Left(text, Len(text) - 2)
  WScript.Echo text
End Sub

Sub Fail(code, message)
  Print message
  WScript.Quit code
End Sub
