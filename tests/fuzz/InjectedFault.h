// One file-system call of an in-process run made to fail, through the platform's fault hook, as
// a full disk, a failing disk or a refused access would fail it. The hook stands only while an
// object of this class lives, so that nothing but the run's own calls are counted or failed.
#pragma once

#include <string>
#include <vector>

class InjectedFault {
 public:
  // Fails the call numbered failingCall (from 1) of what runs meanwhile with error; 0 fails
  // none and only counts. One at a time.
  InjectedFault(long failingCall, int error);
  ~InjectedFault();
  InjectedFault(const InjectedFault&) = delete;
  InjectedFault& operator=(const InjectedFault&) = delete;

  // Takes the hook away before the object ends, e.g. before the run's files are checked.
  void Remove();

  long Calls() const { return static_cast<long>(calls_.size()); }
  bool Fired() const { return failingCall_ > 0 && Calls() >= failingCall_; }
  // "call 12 (rename) failed with ENOSPC", or "no call failed".
  std::string Describe() const;
  // Every call made, numbered: "1 lstat, 2 opendir, ...".
  std::string CallList() const;

  static const char* ErrorName(int error);

 private:
  static int OnCall(const char* call);

  long failingCall_;
  int error_;
  bool installed_ = false;
  std::vector<const char*> calls_;  // the names are the platform's literals
};
