// Threads and their signal on Linux (Threads.h): the standard library's.
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Threads.h"

namespace platform {

std::size_t CoresAvailable() {
  // A process started under taskset, or in a container limited to some processors, may use
  // fewer than the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

struct Signal::State {
  std::mutex mutex;
  std::condition_variable woken;
};

Signal::Signal() : state_(std::make_unique<State>()) {}
Signal::~Signal() = default;
void Signal::Lock() { state_->mutex.lock(); }
void Signal::Unlock() { state_->mutex.unlock(); }

void Signal::Wait() {
  // The caller holds the lock, and holds it again afterwards.
  std::unique_lock lock(state_->mutex, std::adopt_lock);
  state_->woken.wait(lock);
  lock.release();
}

void Signal::WakeAll() { state_->woken.notify_all(); }

struct Thread::State {
  std::thread thread;
};

Thread::Thread(std::function<void()> Work)
    : state_(std::make_unique<State>(State{std::thread(std::move(Work))})) {}

Thread::~Thread() { state_->thread.join(); }

}  // namespace platform
