/*
 * Starts helper processes with their own environment and standard streams, and bounds how long a
 * test waits for them or for a condition. The constructor spawns the child and keeps its id; Wait
 * and Kill both collect its exit status and then set reaped_, which stops the destructor from
 * signalling an id the system may have given to another process. HoldOpen builds on this class,
 * and WaitUntilOpened takes the id of such a holder.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Inherited entries named in changes are left out first and those with a value added after, so no
// name appears twice: LANG mapped to "C" replaces the inherited LANG, LANG mapped to nullopt drops
// it.
std::vector<std::string> BuildEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!changes.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them unchanged. The
// closing null ends the list for the spawn call.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  auto file = [](const std::string& f) { return f.empty() ? std::string("/dev/null") : f; };
  posix_spawn_file_actions_addopen(&actions, 0, file(options.StdinFile).c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(
      &actions, 1, file(options.StdoutFile).c_str(),
      O_WRONLY | O_CREAT | (options.StdoutAppend ? O_APPEND : O_TRUNC), 0644);
  posix_spawn_file_actions_addopen(&actions, 2, file(options.StderrFile).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv = options.Argv;
  std::vector<std::string> env = BuildEnvironment(options.Env);
  auto argvp = Pointers(argv);
  auto envp = Pointers(env);
  const int rc = posix_spawnp(&pid_, argvp[0], &actions, nullptr, argvp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
}

ChildProcess::~ChildProcess() { Kill(); }

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reaped_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      // An end by signal is reported as a shell does: SIGKILL, number 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Reached when the child was already collected: a second Wait gives nullopt, not the earlier
  // exit code.
  return std::nullopt;
}

void ChildProcess::Kill() {
  // A moved-from object holds -1, and kill(-1) would signal every process the user may signal.
  if (reaped_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  reaped_ = true;
}

ChildProcess HoldOpen(const std::string& path) {
  ChildProcess::Options options;
  options.Argv = {"sleep", "60"};
  options.StdoutFile = path;
  options.StdoutAppend = true;
  return ChildProcess(options);
}

bool WaitUntilOpened(pid_t holder, const std::string& path, std::chrono::milliseconds limit) {
  struct stat target {};
  // The file must exist already; a missing one is not waited for.
  if (stat(path.c_str(), &target) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::string fdDir = "/proc/" + std::to_string(holder) + "/fd";
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator(fdDir, ec)) {
      struct stat st {};
      // Stat follows the descriptor's link, so device and inode identify the file whatever path it
      // was opened by.
      if (stat(fd.path().c_str(), &st) == 0 && st.st_ino == target.st_ino &&
          st.st_dev == target.st_dev)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is checked before the clock, so it is tried at least once even with a limit of
  // zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
