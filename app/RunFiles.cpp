// The run's own files: the debug trace written at start-up and the status report at the end.
#include <iostream>

#include "app/ScrubOps.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"

using namespace platform;

namespace {

// A message becomes one line of the status file.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

void TQuillomarForm::WriteDebugTrace() {
  FDebugTextFile.AssignFile(FRun.Files.DebugFile);
  FDebugTextFile.Rewrite();
  FDebugTextFile.WriteLn(FRun.Files.ProgFilePath);
  FDebugTextFile.WriteLn("");  // the web page's name: a run has none
  FDebugTextFile.WriteLn(FRun.Files.CommStr);
  FDebugTextFile.CloseFile();
}

void TQuillomarForm::WriteStatusReport() {
  const RunOutcome& outcome = FRun.Outcome;
  if (outcome.ErrorType != Error_Type::etNone) Application().desktop().Beep();

  // The report replaces the status file in one step, so a script that polls for the file never
  // reads it empty or half written.
  FSemaphoreFile.AssignFile(FRun.Files.SemaFile);
  FSemaphoreFile.Rewrite();
  for (const std::string& line : StatusLines(outcome.ErrorType, outcome.ErrorValues))
    FSemaphoreFile.WriteLn(line);
  try {
    FSemaphoreFile.CloseFile();
  } catch (const EInOutError&) {
    // No room for a new file, most likely a full disk: the report's few bytes still fit over
    // the old report's own. Only if that fails too does the caller learn nothing from the file.
    WriteFileInPlace(FRun.Files.SemaFile, FSemaphoreFile.Text());
  }
}

void TQuillomarForm::EndRunAfterError(const std::exception& E) {
  Timer1.SetEnabled(false);
  if (FRun.Options.StopOnError) Application().ShowException(E);
  const std::string failure = OneLine(E.what());
  Record(Failure::RunFailed, {failure});
  try {
    WriteStatusReport();
  } catch (const std::exception& statusError) {
    std::cerr << "Quillomar: " << failure
              << "\nQuillomar: no status report either: " << statusError.what() << "\n";
  }
  Close();
}
