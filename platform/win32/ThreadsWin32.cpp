// Threads and their signal on Windows (Threads.h): a slim reader/writer lock taken only
// exclusively, a condition variable, and a thread of the system's own.
#include <windows.h>

#include <exception>
#include <stdexcept>

#include "platform/Threads.h"

namespace platform {

std::size_t CoresAvailable() {
  // The processors of the process's affinity, which a user may have narrowed; the system's
  // count where it tells none.
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    std::size_t count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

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
