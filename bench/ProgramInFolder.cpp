#include "ProgramInFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& Path, const std::string& Bytes) {
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + Path.string());
}

std::optional<std::string> ReadBytes(const fs::path& Path) {
  std::ifstream file(Path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw std::runtime_error("cannot read " + Path.string());
  return bytes;
}

// The environment of an unattended run: no display, so that a box is written to standard error
// and answered by its default button, as the library answers it; the C locale, whose code page
// is Windows-1252, the page the library is asked for.
std::vector<std::string> UnattendedEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
        name.rfind("LC_", 0) == 0 || name == "LANG" || name == "LANGUAGE")
      continue;
    env.push_back(text);
  }
  env.push_back("LC_ALL=C");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> pointers;
  for (std::string& s : Strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for the child; kills it when Limit passes first. The exit status, or none on a kill.
std::optional<int> WaitFor(pid_t Child, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(Child, &status, WNOHANG);
    if (done == Child) return status;
    if (done < 0 && errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(Child, SIGKILL);
      waitpid(Child, &status, 0);
      return std::nullopt;
    }
    // The run takes a quarter of a second at least; a millisecond's look adds nothing to it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

ProgramInFolder::ProgramInFolder(const fs::path& Binary) {
  std::string pattern = (fs::temp_directory_path() / "quillomar-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a program folder from " + pattern + ": " +
                             std::strerror(errno));
  folder_ = pattern;
  program_ = folder_ / Binary.filename();
  try {
    fs::copy_file(Binary, program_);
  } catch (...) {
    fs::remove_all(folder_);
    throw;
  }
}

ProgramInFolder::~ProgramInFolder() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

ProgramOutcome ProgramInFolder::Run(const std::string& Command, const std::string& Text,
                                    std::chrono::milliseconds Limit) {
  // As a calling script does: the old status goes first, so that only this run's is read. The
  // old output goes too, so that a run that writes none is seen as one.
  fs::remove(folder_ / "ScrubSemaphore.txt");
  fs::remove(folder_ / "ModData.txt");
  WriteBytes(folder_ / "RawData.txt", Text);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv = {program_.string(), Command};
  std::vector<std::string> env = UnattendedEnvironment();
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);
  pid_t child = -1;
  const int failed = posix_spawn(&child, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                 envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + program_.string() + ": " + std::strerror(failed));

  const std::optional<int> status = WaitFor(child, Limit);
  if (!status)
    throw std::runtime_error(program_.string() + " did not end within " +
                             std::to_string(Limit.count()) + " ms and was killed");
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
    throw std::runtime_error(program_.string() + " ended abnormally (wait status " +
                             std::to_string(*status) + ")");

  ProgramOutcome outcome;
  std::optional<std::string> semaphore = ReadBytes(folder_ / "ScrubSemaphore.txt");
  if (!semaphore) throw std::runtime_error(program_.string() + " wrote no ScrubSemaphore.txt");
  outcome.Status = std::move(*semaphore);
  outcome.Output = ReadBytes(folder_ / "ModData.txt");
  return outcome;
}
