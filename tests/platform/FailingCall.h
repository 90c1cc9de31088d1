// Makes one kind of Linux file call (say "write") fail while it lives, through the fault hook of
// platform/posix/SystemCalls, so that the platform's handling of each failure can be seen.
#pragma once

#include <cstring>

#include "platform/posix/SystemCalls.h"

class FailingCall {
 public:
  FailingCall(const char* call, int error) {
    call_ = call;
    error_ = error;
    platform::posix::SetFaultHook(
        [](const char* made) { return std::strcmp(made, call_) == 0 ? error_ : 0; });
  }
  ~FailingCall() { platform::posix::SetFaultHook(nullptr); }
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

 private:
  static inline const char* call_ = nullptr;
  static inline int error_ = 0;
};
