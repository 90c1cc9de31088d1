// The file and path routines both systems share; each system's own side is in posix/ and win32/.
#include "platform/FileRoutines.h"

#include <optional>

namespace platform {
namespace {

// Built on first use, so the list is ready even for code that runs before main.
std::vector<CommandLineArgument>& Arguments() {
  static std::vector<CommandLineArgument> args;
  return args;
}

// Points into the stored list, so it holds only until SetCommandLineArguments replaces that list.
// An index out of range gives nullptr, which ParamStr turns into an empty string and
// ParamUncarried into nullopt.
const CommandLineArgument* Argument(int Index) {
  const auto& args = Arguments();
  if (Index < 0 || static_cast<std::size_t>(Index) >= args.size()) return nullptr;
  return &args[static_cast<std::size_t>(Index)];
}

std::optional<std::string>& ModuleFileNameOverride() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

void SetCommandLineArguments(std::vector<CommandLineArgument> Args) {
  Arguments() = std::move(Args);
}

std::string ParamStr(int Index) {
  if (Index == 0) return GetModuleFileName();
  const CommandLineArgument* arg = Argument(Index);
  return arg ? arg->Text : std::string();
}

std::optional<UncarriedCharacter> ParamUncarried(int Index) {
  const CommandLineArgument* arg = Argument(Index);
  return arg ? arg->Uncarried : std::nullopt;
}

void SetModuleFileNameForTesting(const std::string& Path) { ModuleFileNameOverride() = Path; }

// The override wins, then the system's record, and argument 0 serves only when that record is
// empty; with no arguments either, the result is empty.
std::string GetModuleFileName() {
  if (ModuleFileNameOverride()) return *ModuleFileNameOverride();
  std::string path = SystemModuleFileName();
  if (path.empty() && !Arguments().empty()) path = Arguments().front().Text;
  return path;
}

// On Linux "/a/b.txt" gives "/a/"; a name without a separator gives the empty string.
std::string ExtractFilePath(const std::string& FileName) {
  const std::size_t last = FileName.find_last_of(PathSeparators);
  return last == std::string::npos ? std::string() : FileName.substr(0, last + 1);
}

// An empty path becomes a lone separator, which on Linux names the root folder.
std::string IncludeTrailingBackslash(const std::string& Path) {
  if (!Path.empty() && Path.back() == PathDelim) return Path;
  return Path + PathDelim;
}

}  // namespace platform
