#include "platform/FileRoutines.h"

#include "platform/Exceptions.h"

#ifdef _WIN32
#include "platform/win32/Win32.h"
#else
#include <sys/stat.h>

#include "platform/posix/SystemCalls.h"
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

std::optional<std::string>& ModuleFileNameOverride() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

void SetCommandLineArguments(std::vector<std::string> Args) { Arguments() = std::move(Args); }

#ifndef _WIN32
std::vector<std::string> SystemCommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
#endif

std::string ParamStr(int Index) {
  if (Index == 0) return GetModuleFileName();
  const auto& args = Arguments();
  if (Index < 0 || static_cast<std::size_t>(Index) >= args.size()) return {};
  return args[static_cast<std::size_t>(Index)];
}

void SetModuleFileNameForTesting(const std::string& Path) { ModuleFileNameOverride() = Path; }

std::string GetModuleFileName() {
  if (ModuleFileNameOverride()) return *ModuleFileNameOverride();
#ifdef _WIN32
  return win32::ModuleFileName();
#else
  // The kernel's own record of the running executable: independent of the current folder and
  // of how the program was called.
  std::string path;
  if (posix::ReadLink("/proc/self/exe", path) != 0 || path.empty())
    return Arguments().empty() ? std::string() : Arguments().front();
  return path;
#endif
}

// The Windows sides of the file routines below are in win32/FileRoutinesWin32.cpp.
#ifndef _WIN32
bool FileExists(const std::string& FileName) {
  struct stat st {};
  return !FileName.empty() && posix::Stat(FileName, &st) == 0 && S_ISREG(st.st_mode);
}
#endif

std::string ExtractFilePath(const std::string& FileName) {
#ifdef _WIN32
  const std::size_t last = FileName.find_last_of("\\:");
#else
  const std::size_t last = FileName.find_last_of(PathDelim);
#endif
  return last == std::string::npos ? std::string() : FileName.substr(0, last + 1);
}

std::string IncludeTrailingBackslash(const std::string& Path) {
  if (!Path.empty() && Path.back() == PathDelim) return Path;
  return Path + PathDelim;
}

}  // namespace platform
