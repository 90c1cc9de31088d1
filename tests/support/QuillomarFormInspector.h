// Direct access to the form's run fields and steps, for tests that set fields and run one step.
#pragma once

#include "app/ScrubOps.h"

struct QuillomarFormInspector {
  TQuillomarForm& f;

  std::string& ProgState() { return f.FProgState; }
  Error_Type& ErrorType() { return f.FErrorType; }
  bool& StopOnError() { return f.FStopOnError; }
  bool& STTCaseSensitive() { return f.FSTTCaseSensitive; }
  bool& ENTCaseSensitive() { return f.FENTCaseSensitive; }
  bool& RCSCaseSensitive() { return f.FRCSCaseSensitive; }
  std::string& StartText() { return f.FStartText; }
  std::string& EndText() { return f.FEndText; }
  std::string& TimesThruStr() { return f.FTimesThruStr; }
  std::int32_t& StartPos() { return f.FStartPos; }
  std::int32_t& StrCount() { return f.FStrCount; }
  std::string& CommStr() { return f.FCommStr; }
  std::string& ProgFilePath() { return f.FProgFilePath; }
  std::string& SemaFile() { return f.FSemaFile; }
  std::string& OutFile() { return f.FOutFile; }
  std::array<Str_Pair, MaxPair + 1>& StrPairs() { return f.FStrPairs; }

  void SeparateCommStr() { f.SeparateCommStr(); }
  void ProcessControls(int i) { f.ProcessControls(i); }
  std::string CutWindow(const std::string& text) { return f.CutWindow(text); }
  void WriteStatusReport() { f.WriteStatusReport(); }
  void SetState(std::string_view s) { f.SetState(s); }
  bool IsFileInUse(const std::string& path) { return f.IsFileInUse(path); }
};
