Attribute VB_Name = "Quillomar"
' Quillomar's scrub in process, for VBA in 32-bit and 64-bit Office (Excel, Word, Access): no
' program start, no files, no waiting. Import this module (File > Import File...) and keep the
' package's x64\quillomar.dll and x86\quillomar.dll in one folder: QuillomarLoad picks the one
' that matches Office's bitness.
'
'   Sub ScrubTheSelection()
'       Dim Status As String, Output As String
'       QuillomarLoad ThisWorkbook.Path & "\Quillomar"   ' the folder that holds x64\ and x86\
'       If QuillomarScrub("::STT=BEGIN|::ENT=END|a=b", ActiveCell.Value, Status, Output) Then
'           ActiveCell.Offset(0, 1).Value = Output
'       Else
'           MsgBox Status
'       End If
'   End Sub
'
' The strings go to the library as VBA holds them, in UTF-16, and the library takes them into the
' code page exactly: a character the code page cannot carry (an omega under Windows-1252) stops
' the scrub and the status names it, where a Declare taking "ByVal ... As String" would have
' turned it into a look-alike without a word. Every line of the output ends with vbCrLf, as the
' program's output file does.
Option Explicit

Private Const QUILLOMAR_SUCCESS As Long = 0
Private Const QUILLOMAR_ERROR As Long = 1
Private Const QUILLOMAR_BAD_ARGUMENT As Long = -1
Private Const QUILLOMAR_NO_MEMORY As Long = -2
Private Const QUILLOMAR_BUFFER_TOO_SMALL As Long = -3

#If VBA7 Then
Private Declare PtrSafe Function quillomar_scrub_utf16 Lib "quillomar.dll" ( _
    ByVal Command As LongPtr, ByVal CommandLength As Long, _
    ByVal Text As LongPtr, ByVal TextLength As Long, ByVal CodePage As Long, _
    ByVal Status As LongPtr, ByVal StatusCapacity As Long, ByRef StatusLength As Long, _
    ByVal Output As LongPtr, ByVal OutputCapacity As Long, ByRef OutputLength As Long) As Long
Private Declare PtrSafe Function quillomar_code_page Lib "quillomar.dll" (ByVal CodePage As Long) As Long
Private Declare PtrSafe Function LoadLibraryW Lib "kernel32" (ByVal Path As LongPtr) As LongPtr
#Else
Private Declare Function quillomar_scrub_utf16 Lib "quillomar.dll" ( _
    ByVal Command As Long, ByVal CommandLength As Long, _
    ByVal Text As Long, ByVal TextLength As Long, ByVal CodePage As Long, _
    ByVal Status As Long, ByVal StatusCapacity As Long, ByRef StatusLength As Long, _
    ByVal Output As Long, ByVal OutputCapacity As Long, ByRef OutputLength As Long) As Long
Private Declare Function quillomar_code_page Lib "quillomar.dll" (ByVal CodePage As Long) As Long
Private Declare Function LoadLibraryW Lib "kernel32" (ByVal Path As Long) As Long
#End If

' Loads quillomar.dll from Folder\x64 (64-bit Office) or Folder\x86 (32-bit Office), as the
' package holds them, or else from Folder itself. Call it once before QuillomarScrub; later calls
' find the loaded library by its name. A folder given as a web address (ThisWorkbook.Path of a
' workbook on OneDrive) is taken as the folder OneDrive keeps in sync on this computer. Raises an
' error naming the files and the reason when the library cannot be loaded.
Public Sub QuillomarLoad(ByVal Folder As String)
#If Win64 Then
    Const Bitness As String = "x64"
#Else
    Const Bitness As String = "x86"
#End If
    Dim Here As String, Tried As String, Place As Variant, Path As String
    Here = LocalFolder(Folder)
    If Right$(Here, 1) = "\" Then Here = Left$(Here, Len(Here) - 1)
    For Each Place In Array(Bitness & "\quillomar.dll", "quillomar.dll")
        Path = Here & "\" & Place
        If Len(Dir(Path)) > 0 Then
            If LoadLibraryW(StrPtr(Path)) <> 0 Then Exit Sub
            Err.Raise vbObjectError + 513, "Quillomar", "Could not load " & Path & _
                " (Windows error " & Err.LastDllError & "; a DLL of the wrong bitness gives 193)"
        End If
        If Len(Tried) > 0 Then Tried = Tried & " or "
        Tried = Tried & Path
    Next Place
    Err.Raise vbObjectError + 513, "Quillomar", "Could not load quillomar.dll: there is no " & _
        Tried & ". Give QuillomarLoad the folder that holds x64\ and x86\ from the package."
End Sub

' The folder on this computer for Folder: Folder itself, or for a web address of OneDrive the
' folder that OneDrive keeps in sync (a workbook opened from there reports its path as the web
' address, which no file call takes). Raises an error saying so when there is none.
Private Function LocalFolder(ByVal Folder As String) As String
    Dim Lower As String, Rest As String, Root As Variant, Slash As Long, Candidate As String
    Lower = LCase$(Folder)
    If Left$(Lower, 7) <> "http://" And Left$(Lower, 8) <> "https://" Then
        LocalFolder = Folder
        Exit Function
    End If
    Rest = Mid$(Folder, InStr(Folder, "//") + 2)
    If InStr(Lower, "d.docs.live.net/") > 0 Then
        ' Personal OneDrive: https://d.docs.live.net/<id>/<folders>
        Rest = Mid$(Rest, InStr(Rest, "/") + 1)
        Rest = Mid$(Rest, InStr(Rest, "/") + 1)
    ElseIf InStr(Lower, "/personal/") > 0 And InStr(Lower, "/documents/") > 0 Then
        ' OneDrive for work or school: https://<tenant>-my.sharepoint.com/personal/<user>/Documents/<folders>
        Rest = Mid$(Folder, InStr(Lower, "/documents/") + Len("/documents/"))
    Else
        Rest = ""
    End If
    If Len(Rest) > 0 Then
        For Each Root In Array(Environ$("OneDriveConsumer"), Environ$("OneDriveCommercial"), _
                               Environ$("OneDrive"))
            If Len(Root) > 0 Then
                Candidate = Root & "\" & Replace(Rest, "/", "\")
                If Len(Dir(Candidate, vbDirectory)) > 0 Then
                    LocalFolder = Candidate
                    Exit Function
                End If
            End If
        Next Root
    End If
    Err.Raise vbObjectError + 516, "Quillomar", "The folder " & Folder & " is a web address " & _
        "(a document on OneDrive or SharePoint), and no folder on this computer was found for " & _
        "it. Give QuillomarLoad a folder on this computer that holds x64\ and x86\, such as " & _
        "Environ(""LOCALAPPDATA"") & ""\Quillomar""."
End Function

' Scrubs Text with the command string as the program scrubs RawData.txt, every message box
' answered by its default button. Returns True when the status says SUCCESS. Status gets what
' the program writes to ScrubSemaphore.txt ("SUCCESS" or "ERROR" and the reason, each line ending
' vbCrLf); Output gets what it writes to ModData.txt, or "" when an error stopped the scrub.
' CodePage: the Windows code page the text is scrubbed in (1252, 65001, ...); 0, the default,
' is the system's ANSI code page, as the program uses.
Public Function QuillomarScrub(ByVal Command As String, ByVal Text As String, _
                               ByRef Status As String, ByRef Output As String, _
                               Optional ByVal CodePage As Long = 0) As Boolean
    Dim StatusBuffer As String, OutputBuffer As String
    Dim StatusLength As Long, OutputLength As Long, Result As Long, Attempt As Integer

    ' Room for a likely result first; when it is too small, the library says how much is needed
    ' and the second call gets exactly that.
    StatusBuffer = String$(512, vbNullChar)
    OutputBuffer = String$(Len(Text) + 1024, vbNullChar)
    For Attempt = 1 To 2
        Result = quillomar_scrub_utf16(StrPtr(Command), Len(Command), StrPtr(Text), Len(Text), _
            CodePage, StrPtr(StatusBuffer), Len(StatusBuffer), StatusLength, _
            StrPtr(OutputBuffer), Len(OutputBuffer), OutputLength)
        If Result <> QUILLOMAR_BUFFER_TOO_SMALL Then Exit For
        StatusBuffer = String$(StatusLength, vbNullChar)
        If OutputLength > 0 Then OutputBuffer = String$(OutputLength, vbNullChar)
    Next Attempt

    Select Case Result
    Case QUILLOMAR_SUCCESS, QUILLOMAR_ERROR
        Status = Left$(StatusBuffer, StatusLength)
        If OutputLength >= 0 Then Output = Left$(OutputBuffer, OutputLength) Else Output = ""
        QuillomarScrub = (Result = QUILLOMAR_SUCCESS)
    Case QUILLOMAR_NO_MEMORY
        Err.Raise vbObjectError + 514, "Quillomar", "Not enough memory to scrub the text"
    Case Else
        Err.Raise vbObjectError + 515, "Quillomar", "The library refused the call (code " & Result & ")"
    End Select
End Function
