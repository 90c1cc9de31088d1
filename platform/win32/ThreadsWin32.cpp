// Threads and their signal on Windows (Threads.h): a slim reader/writer lock taken only
// exclusively, a condition variable, and a thread of the system's own.
#include <windows.h>

#include <exception>
#include <stdexcept>

#include "platform/Threads.h"

namespace platform {

struct Signal::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE woken = CONDITION_VARIABLE_INIT;
};

Signal::Signal() : state_(std::make_unique<State>()) {}
Signal::~Signal() = default;
void Signal::Lock() { AcquireSRWLockExclusive(&state_->lock); }
void Signal::Unlock() { ReleaseSRWLockExclusive(&state_->lock); }
void Signal::Wait() { SleepConditionVariableSRW(&state_->woken, &state_->lock, INFINITE, 0); }
void Signal::WakeAll() { WakeAllConditionVariable(&state_->woken); }

struct Thread::State {
  std::function<void()> work;
  HANDLE thread = nullptr;
};

namespace {

DWORD WINAPI RunWork(void* Work) {
  try {
    (*static_cast<std::function<void()>*>(Work))();
  } catch (...) {
    std::terminate();
  }
  return 0;
}

}  // namespace

Thread::Thread(std::function<void()> Work) : state_(std::make_unique<State>()) {
  state_->work = std::move(Work);
  state_->thread = CreateThread(nullptr, 0, RunWork, &state_->work, 0, nullptr);
  if (!state_->thread) throw std::runtime_error("The system could not start a thread.");
}

Thread::~Thread() {
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
}

}  // namespace platform
