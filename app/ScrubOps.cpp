// The form's resource, start-up, the timer, the program state and the in-use test.
#include "app/ScrubOps.h"

#include "lib/ScrubDefs.h"
#include "platform/FileIO.h"
#include "platform/FileInUse.h"
#include "platform/FileRoutines.h"
#include "platform/Strings.h"

using namespace platform;

TQuillomarForm::TQuillomarForm(TApplication& Owner) : TForm(Owner), Timer1(*this) {
  Caption = "Quillomar";
  Width = 394;
  Height = 236;
  DesignLeft = 1487;
  DesignTop = 251;
  PositionScreenCenter = true;
  StayOnTop = true;
  AlphaBlend = true;
  SetAlphaBlendValue(0);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

  Label1.Caption = "Processing Data";
  Label1.Left = 8;
  Label1.Top = 9;
  Label1.Width = 366;
  Label1.Height = 31;
  Label1.FontHeight = -16;
  Label1.FontBold = true;

  Timer1.Interval = 250;
  Timer1.OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

  Owner.OnException = [this](const std::exception& E) { EndRunAfterError(E); };
}

TQuillomarForm::~TQuillomarForm() { Application().OnException = nullptr; }

WindowSpec TQuillomarForm::DescribeWindow() const {
  WindowSpec window;
  window.Caption = Caption;
  window.Width = Width;
  window.Height = Height;
  window.Left = DesignLeft;
  window.Top = DesignTop;
  window.ScreenCenter = PositionScreenCenter;
  window.StayOnTop = StayOnTop;
  window.LabelCaption = Label1.Caption;
  window.LabelLeft = Label1.Left;
  window.LabelTop = Label1.Top;
  window.LabelWidth = Label1.Width;
  window.LabelHeight = Label1.Height;
  window.LabelFontPixels = -Label1.FontHeight;
  window.LabelBold = Label1.FontBold;
  return window;
}

void TQuillomarForm::FormCreate(TObject*) {
  SetAlphaBlendValue(0);

  FErrorType = Error_Type::etNone;
  FProgAborted = false;
  FStopOnError = true;
  FChangesMade = false;
  FSTTCaseSensitive = true;
  FENTCaseSensitive = true;
  FRCSCaseSensitive = true;
  FDataAmt = 10000;
  FDebugFileOpen = false;
  FWebName.clear();
  FWebFullName.clear();
  FTextKey.clear();
  FStartText.clear();
  FEndText.clear();
  FStartPos = 0;
  FStrCount = 0;

  FProgFilePath = IncludeTrailingBackslash(ExtractFilePath(Trim(ParamStr(0))));

  FCommStr = DefaultCommStr;
  if (!ParamStr(1).empty()) FCommStr = ParamStr(1);
  // Checked on the whole string before it is split, so that the dialogs are off already for the
  // first in-use test of the output.
  if (Pos("::SOE=F", FCommStr) > 0) FStopOnError = false;

  FDebugFile = FProgFilePath + std::string(DebugName);
  FInFile = FProgFilePath + std::string(InFileName);
  FOutFile = FProgFilePath + std::string(OutFileName);
  FSemaFile = FProgFilePath + std::string(SemaphoreName);

  // What an earlier run that was killed while it replaced a file left beside it.
  for (const std::string* runFile : {&FDebugFile, &FOutFile, &FSemaFile})
    RemoveTemporariesOfDeadRuns(*runFile);

  // A trace held by another process, or something other than a file in its place, is skipped:
  // the trace is no reason to stop a run.
  if (!IsFileInUse(FDebugFile) && !IsSpecialFile(FDebugFile)) WriteDebugTrace();

  SetState(ScrubDefs::NormalState);
  Timer1.SetEnabled(true);
}

void TQuillomarForm::Timer1Timer(TObject*) {
  Timer1.SetEnabled(false);
  ReadAndScrub();
}

void TQuillomarForm::SetState(std::string_view StateToSet) {
  if (FProgState == ScrubDefs::ScrubAllState) return;
  FProgState = StateToSet;
}

bool TQuillomarForm::IsFileInUse(const std::string& FileName) {
  if (!FileExists(FileName)) return false;
  ExclusiveHandle handle = CreateFileExclusive(FileName);
  if (!handle.IsValid()) return true;
  handle.CloseHandle();
  return false;
}

TModalResult TQuillomarForm::ShowErrorDialog(const std::string& Message, TMsgDlgButtons Buttons) {
  if (!FStopOnError) return TModalResult::mrNone;
  Desktop& desktop = Application().desktop();
  desktop.Beep();
  return desktop.ShowMessageBox(MessageBoxSpec{Message, Buttons, Left(), Top()});
}
