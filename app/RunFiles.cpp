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
  FDebugTextFile.AssignFile(FDebugFile);
  FDebugTextFile.Rewrite();
  FDebugTextFile.WriteLn(FProgFilePath);
  FDebugTextFile.WriteLn(FWebName);
  FDebugTextFile.WriteLn(FCommStr);
  FDebugTextFile.CloseFile();
}

void TQuillomarForm::WriteStatusReport() {
  if (FErrorType != Error_Type::etNone) Application().desktop().Beep();

  // The report replaces the status file in one step, so a script that polls for the file never
  // reads it empty or half written.
  FSemaphoreFile.AssignFile(FSemaFile);
  FSemaphoreFile.Rewrite();
  switch (FErrorType) {
    case Error_Type::etNone:
    case Error_Type::etSemaFileInUse:
      FSemaphoreFile.WriteLn("SUCCESS");
      break;
    case Error_Type::etModFileInUse:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("The ModData.txt File is in use. ");
      FSemaphoreFile.WriteLn("Click the Start button on ");
      FSemaphoreFile.WriteLn("the CloseFile Script and ");
      FSemaphoreFile.WriteLn("try again.");
      break;
    case Error_Type::etStartSrchFail:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("The search string " + FStartText + " could not be found");
      break;
    case Error_Type::etEndSrchFail:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("The search string " + FEndText + " could not be found");
      break;
    case Error_Type::etTimesThruExceeded:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("Could not find " + FTimesThruStr + ". ");
      FSemaphoreFile.WriteLn("Check the spelling and format of the entries in");
      FSemaphoreFile.WriteLn("your parameters string.");
      break;
    case Error_Type::etPosBeyondEOF:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("The Start Position sent is beyond the end of the file ");
      break;
    case Error_Type::etTooManyPairs:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn("Too many entries in your parameters string.");
      FSemaphoreFile.WriteLn("Only the first 100 entries are applied as replacement pairs");
      FSemaphoreFile.WriteLn("and only the first 101 are read; the rest were not used.");
      break;
    case Error_Type::etRunFailed:
      FSemaphoreFile.WriteLn("ERROR");
      FSemaphoreFile.WriteLn(FFailureText);
      break;
  }
  try {
    FSemaphoreFile.CloseFile();
  } catch (const EInOutError&) {
    // No room for a new file, most likely a full disk: the report's few bytes still fit over
    // the old report's own. Only if that fails too does the caller learn nothing from the file.
    WriteFileInPlace(FSemaFile, FSemaphoreFile.Text());
  }
}

void TQuillomarForm::EndRunAfterError(const std::exception& E) {
  Timer1.SetEnabled(false);
  if (FStopOnError) Application().ShowException(E);
  FErrorType = Error_Type::etRunFailed;
  FFailureText = OneLine(E.what());
  try {
    WriteStatusReport();
  } catch (const std::exception& statusError) {
    std::cerr << "Quillomar: " << FFailureText
              << "\nQuillomar: no status report either: " << statusError.what() << "\n";
  }
  Close();
}
