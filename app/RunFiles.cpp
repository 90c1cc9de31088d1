// The run's own files: the debug trace written at start-up and the status report at the end.
#include "app/ScrubOps.h"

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
  }
  FSemaphoreFile.CloseFile();
}
