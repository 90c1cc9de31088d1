// The form's resource, start-up, the timer, the scrub pass, the program state, the in-use tests
// of the run files (platform::FileInUse), the failures and the run's end.
#include "app/ScrubOps.h"

#include <iostream>
#include <utility>

#include "app/ScrubPass.h"
#include "scrub/CommandString.h"
#include "scrub/Failures.h"
#include "scrub/ScrubDefs.h"
#include "platform/FileIO.h"
#include "platform/FileInUse.h"
#include "platform/FileRoutines.h"
#include "platform/Strings.h"

using namespace platform;
using namespace scrub;

namespace app {

namespace {

// A failure's box in the desktop's buttons, and the desktop's answer in the scrub's.
TMsgDlgButtons DesktopButtons(scrub::BoxButtons Buttons) {
  switch (Buttons) {
    case scrub::BoxButtons::OK: return TMsgDlgButtons::OK;
    case scrub::BoxButtons::OKAbort: return TMsgDlgButtons::OKAbort;
    case scrub::BoxButtons::AbortRetry: return TMsgDlgButtons::AbortRetry;
  }
  return TMsgDlgButtons::OK;
}

scrub::BoxAnswer AnswerOf(TModalResult Answer) {
  switch (Answer) {
    case TModalResult::mrOk: return scrub::BoxAnswer::Ok;
    case TModalResult::mrAbort: return scrub::BoxAnswer::Abort;
    case TModalResult::mrRetry: return scrub::BoxAnswer::Retry;
    case TModalResult::mrNone: break;
  }
  return scrub::BoxAnswer::None;
}

}  // namespace

TQuillomarForm::TQuillomarForm(TApplication& Owner, CommandLineArgument CommandString)
    : TForm(Owner), Timer1(*this), FCommandString(std::move(CommandString)) {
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
  FFiles = RunFiles{};
  FStatus = RunStatus{};

  RunFiles& files = FFiles;
  files.ProgFilePath = IncludeTrailingBackslash(ExtractFilePath(Trim(ParamStr(0))));
  const bool commStrGiven = !FCommandString.Text.empty();
  files.CommStr = commStrGiven ? FCommandString.Text : std::string(DefaultCommStr);
  if (commStrGiven) files.CommStrUncarried = FCommandString.Uncarried;
  // As the whole string sets them before it is split: the dialogs are off already for the first
  // in-use test of the output, and for an error of the start-up.
  FOptions = files.CommStr.StartOptions();

  files.DebugFile = files.ProgFilePath + std::string(DebugName);
  files.InFile = files.ProgFilePath + std::string(InFileName);
  files.OutFile = files.ProgFilePath + std::string(OutFileName);
  files.SemaFile = files.ProgFilePath + std::string(SemaphoreName);

  // What an earlier run that was killed while it replaced a file left beside it.
  for (const std::string* runFile : {&files.DebugFile, &files.OutFile, &files.SemaFile})
    RemoveTemporariesOfDeadRuns(*runFile);
  // Before the run writes anything: a disk that fills during the run still takes its report.
  FReports.ReserveStatusRoom();

  // A trace held by another process, or something other than a file in its place, is skipped:
  // the trace is no reason to stop a run.
  if (!FileInUse(files.DebugFile) && !IsSpecialFile(files.DebugFile))
    FReports.WriteDebugTrace();

  SetState(ScrubDefs::ProgState::Normal);
  Timer1.SetEnabled(true);
}

void TQuillomarForm::Timer1Timer(TObject*) {
  Timer1.SetEnabled(false);
  ReadAndScrub();
}

void TQuillomarForm::ReadAndScrub() {
  // A command string the code page did not carry whole is the scrub's to report; no file is
  // tested, read or written for it.
  if (!FFiles.CommStrUncarried && FileInUse(FFiles.OutFile)) {
    // Asked once, and only with dialogs on: Retry goes on without testing again; the test
    // before saving catches a file that is still held.
    Fail(Error_Type::etModFileInUse);
  }

  if (!FStatus.Stopped()) {
    InputFile input(FFiles.InFile);
    OutputFile output(FFiles.OutFile);
    ScrubResult result = Scrub(ProgramRequest(FFiles, FPrompt, input, output));
    FOptions = result.Options;
    FPairs = result.StrPairs;
    FStatus = result.Status;
    // An error of the system ends the run as any error escaping a step does.
    if (result.Error) std::rethrow_exception(result.Error);

    if (result.TextRead) {
      // An output made of two versions of the text, or of one cut short, is no output.
      if (!FStatus.Stopped() && result.OutputWritten) input.CheckUnchanged();
      if (FileInUse(FFiles.OutFile)) Fail(Error_Type::etModFileStillInUse);
      if (!FStatus.Stopped() && result.OutputWritten) output.Save();
    }
  }

  WriteStatusReport();
  Close();
}

void TQuillomarForm::SetState(ScrubDefs::ProgState StateToSet) {
  if (FStatus.State == ScrubDefs::ProgState::ScrubAll) return;
  FStatus.State = StateToSet;
}

scrub::BoxAnswer TQuillomarForm::Fail(Error_Type Kind, const FailureValues& Values) {
  return Meet(FStatus, Kind, Values, FOptions, FPrompt);
}

scrub::BoxAnswer TQuillomarForm::FormPrompt::Ask(const AskedBox& Box) {
  Desktop& desktop = form_.Application().desktop();
  desktop.Beep();
  return AnswerOf(desktop.ShowMessageBox(
      MessageBoxSpec{Box.Text, DesktopButtons(Box.Buttons), form_.Left(), form_.Top()}));
}

void TQuillomarForm::ShowAsWished(const std::optional<bool>& Visible) {
  if (Visible) SetAlphaBlendValue(*Visible ? 255 : 0);
}

void TQuillomarForm::WriteStatusReport() {
  if (FStatus.ErrorType != Error_Type::etNone) Application().desktop().Beep();
  FReports.WriteStatusReport(FStatus);
}

void TQuillomarForm::EndRunAfterError(const std::exception& E) {
  Timer1.SetEnabled(false);
  const std::string failure = FailureText(E, FFiles, FPairs);
  if (FOptions.StopOnError) Application().ShowException(failure);
  Fail(Error_Type::etRunFailed, {failure});
  try {
    WriteStatusReport();
  } catch (const std::exception& statusError) {
    std::cerr << "Quillomar: " << failure
              << "\nQuillomar: no status report either: " << statusError.what() << "\n";
  }
  Close();
}

}  // namespace app
