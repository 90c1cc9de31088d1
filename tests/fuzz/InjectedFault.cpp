/*
 * Records the file-system calls announced through the platform's hook and fails the chosen one.
 * The constructor sets the hook and Remove clears it, while the recorded names stay, so the call
 * list can still be read afterwards.
 */
#include "tests/fuzz/InjectedFault.h"

#include <cerrno>
#include <stdexcept>

#include "platform/posix/SystemCalls.h"

namespace {

// The hook is a plain function: it finds the fault through this.
InjectedFault* active = nullptr;

}  // namespace

InjectedFault::InjectedFault(long failingCall, int error)
    : failingCall_(failingCall), error_(error) {
  // Throwing before anything is changed leaves the earlier object's hook working.
  if (active) throw std::logic_error("one injected fault at a time");
  active = this;
  installed_ = true;
  platform::posix::SetFaultHook(&InjectedFault::OnCall);
}

InjectedFault::~InjectedFault() { Remove(); }

void InjectedFault::Remove() {
  // Makes the destructor harmless after an explicit Remove, even if another object has set its
  // hook since.
  if (!installed_) return;
  platform::posix::SetFaultHook(nullptr);
  active = nullptr;
  installed_ = false;
}

int InjectedFault::OnCall(const char* call) {
  InjectedFault& fault = *active;
  fault.calls_.push_back(call);
  // The call is recorded before the comparison, so the first call has number 1 and a failingCall_
  // of 0 never matches.
  return fault.Calls() == fault.failingCall_ ? fault.error_ : 0;
}

std::string InjectedFault::Describe() const {
  if (!Fired()) return "no call failed";
  return "call " + std::to_string(failingCall_) + " (" +
         calls_[static_cast<std::size_t>(failingCall_ - 1)] + ") failed with " +
         ErrorName(error_);
}

std::string InjectedFault::CallList() const {
  std::string list;
  for (std::size_t i = 0; i < calls_.size(); ++i)
    list += (i ? ", " : "") + std::to_string(i + 1) + " " + calls_[i];
  return list;
}

const char* InjectedFault::ErrorName(int error) {
  switch (error) {
    case ENOSPC: return "ENOSPC";
    case EIO: return "EIO";
    case EACCES: return "EACCES";
    case EROFS: return "EROFS";
    default: return "an errno";
  }
}
