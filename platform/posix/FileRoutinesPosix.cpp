// The Linux side of the file routines: the arguments as the system split them, the program's
// own path, and file existence.
#include <sys/stat.h>

#include "platform/FileRoutines.h"
#include "platform/posix/SystemCalls.h"

namespace platform {

std::vector<CommandLineArgument> SystemCommandLineArguments(int argc, char** argv) {
  // The arguments are bytes already, in whatever the caller wrote: every one of them is carried.
  std::vector<CommandLineArgument> args;
  for (int i = 0; i < argc; ++i) args.push_back({argv[i], std::nullopt});
  return args;
}

std::string SystemModuleFileName() {
  // The kernel's own record of the running executable: independent of the current folder and
  // of how the program was called.
  std::string path;
  if (posix::ReadLink("/proc/self/exe", path) != 0) return {};
  return path;
}

bool FileExists(const std::string& FileName) {
  struct stat st {};
  return !FileName.empty() && posix::Stat(FileName, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& FileName) {
  struct stat st {};
  if (FileName.empty() || posix::Stat(FileName, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return static_cast<std::uint64_t>(st.st_size);
}

std::string ShownPath(const std::string& Path) { return Path; }

}  // namespace platform
