// The run's own files: the debug trace written at start-up and the status report at the end.
#include <iostream>
#include <new>
#include <stdexcept>

#include "app/ScrubOps.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/FileRoutines.h"
#include "scrub/Scrub.h"

using namespace platform;

namespace {

// The report's room: its fixed lines, and what they can quote of the run, a text of the command
// string or a message naming a file of the program folder.
std::size_t StatusRoom(const RunFiles& Files) {
  return 4096 + Files.CommStr.size() + 4 * Files.ProgFilePath.size();
}

}  // namespace

void TQuillomarForm::ReserveStatusRoom() {
  FSemaphoreFile.AssignFile(FFiles.SemaFile);
  try {
    FSemaphoreFile.Reserve(StatusRoom(FFiles));
  } catch (const EInOutError&) {
    // No room even now, or no file can stand there: the report tries again at its end, and
    // tells what is wrong.
  }
}

std::string TQuillomarForm::FailureText(const std::exception& E) const {
  if (dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const std::length_error*>(&E)) {
    const std::optional<std::uint64_t> size = FileSize(FFiles.InFile);
    return "There was not enough memory to scrub \"" + ShownPath(FFiles.InFile) + "\"" +
           (size ? " (" + std::to_string(*size) + " bytes)" : std::string()) +
           ". Split the text into smaller pieces or free memory, then try again.";
  }
  return OneLine(E.what());
}

void TQuillomarForm::WriteDebugTrace() {
  FDebugTextFile.AssignFile(FFiles.DebugFile);
  FDebugTextFile.Rewrite();
  FDebugTextFile.WriteLn(ShownPath(FFiles.ProgFilePath));
  FDebugTextFile.WriteLn("");  // the web page's name: a run has none
  FDebugTextFile.WriteLn(FFiles.CommStr);
  FDebugTextFile.CloseFile();
}

void TQuillomarForm::WriteStatusReport() {
  if (FStatus.ErrorType != Error_Type::etNone) Application().desktop().Beep();

  // The report replaces the status file in one step, so a script that polls for the file never
  // reads it empty or half written.
  FSemaphoreFile.AssignFile(FFiles.SemaFile);  // its room was taken at start-up
  FSemaphoreFile.Rewrite();
  for (const std::string& line : FStatus.Lines())
    FSemaphoreFile.WriteLn(line);
  try {
    FSemaphoreFile.CloseFile();
  } catch (const EInOutError&) {
    // No room for a new file, most likely a full disk: the report's few bytes still fit over
    // the old report's own. Only if that fails too does the caller learn nothing from the file.
    WriteFileInPlace(FFiles.SemaFile, FSemaphoreFile.Text());
  }
}

void TQuillomarForm::EndRunAfterError(const std::exception& E) {
  Timer1.SetEnabled(false);
  const std::string failure = FailureText(E);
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
