// A thread of the program's own, and the lock with its wake-up that threads hand work over
// with: the standard library's on Linux, the system's own on Windows, where Debian's mingw-w64
// compilers (the win32 thread model) have no std::thread, std::mutex or condition variable.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The processors the system lets this process run on (its affinity, where the system has one),
// at least 1.
std::size_t CoresAvailable();

// A lock and one wake-up for whoever waits under it.
class Signal {
 public:
  Signal();
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void Lock();
  void Unlock();
  // Held locked: lets go, sleeps until a WakeAll (or for no reason, as the systems allow), and
  // takes the lock again.
  void Wait();
  // Held locked: returns once Done() is true.
  template <class Done>
  void WaitUntil(Done done) {
    while (!done()) Wait();
  }
  void WakeAll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The signal locked for a scope.
class SignalLock {
 public:
  explicit SignalLock(Signal& Held) : held_(Held) { held_.Lock(); }
  ~SignalLock() { held_.Unlock(); }
  SignalLock(const SignalLock&) = delete;
  SignalLock& operator=(const SignalLock&) = delete;

 private:
  Signal& held_;
};

// Work on a thread of its own, started at once; destroyed, it waits for the work to end. The
// work must raise nothing (the process ends if it does). Raises std::runtime_error when the
// system starts no thread.
class Thread {
 public:
  explicit Thread(std::function<void()> Work);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
