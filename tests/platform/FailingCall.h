// Makes one kind of Linux file call (say "write") fail while it lives, or a write do less than
// asked (platform::posix::kShortWrite, kZeroWrite), through the fault hook of
// platform/posix/SystemCalls, so that the platform's handling of each failure can be seen.
#pragma once

#include <cerrno>
#include <cstring>

#include "platform/posix/SystemCalls.h"

class FailingCall {
 public:
  // Past this many calls of the kind, each fails with ELOOP instead: code that kept calling
  // again after a failure, for ever, then ends with the wrong error rather than hanging the test.
  static constexpr long kGivesUpAfter = 1000;

  FailingCall(const char* call, int fault) {
    call_ = call;
    fault_ = fault;
    calls_ = 0;
    platform::posix::SetFaultHook([](const char* made) {
      if (std::strcmp(made, call_) != 0) return 0;
      return ++calls_ > kGivesUpAfter ? ELOOP : fault_;
    });
  }
  ~FailingCall() { platform::posix::SetFaultHook(nullptr); }
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

  // The calls of the kind made so far.
  long Calls() const { return calls_; }

 private:
  static inline const char* call_ = nullptr;
  static inline int fault_ = 0;
  static inline long calls_ = 0;
};
