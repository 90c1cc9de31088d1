// For tests: the run the form holds, as one value, and its steps one at a time.
#pragma once

#include "app/ScrubOps.h"

struct QuillomarFormInspector {
  TQuillomarForm& f;

  RunRecord& Run() { return f.FRun; }

  void SeparateCommStr() { f.SeparateCommStr(); }
  void ProcessControls(int i) { f.ProcessControls(i); }
  std::string CutWindow(const std::string& text, const RunOptions& options) {
    return f.CutWindow(text, options);
  }
  void WriteStatusReport() { f.WriteStatusReport(); }
  void SetState(ScrubDefs::ProgState s) { f.SetState(s); }
  bool IsFileInUse(const std::string& path) { return f.IsFileInUse(path); }
};
