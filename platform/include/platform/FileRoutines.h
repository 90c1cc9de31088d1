// File, path and process routines: the command-line arguments, the program's own file name,
// file existence and path pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The path separator of this system, and the characters after which a file name begins (on
// Windows also a drive's colon).
#ifdef _WIN32
inline constexpr char PathDelim = '\\';
inline constexpr const char* PathSeparators = "\\:";
#else
inline constexpr char PathDelim = '/';
inline constexpr const char* PathSeparators = "/";
#endif

// A character the caller wrote that the system's code page has no bytes for (Windows hands the
// program its command line in UTF-16; the program's text is in the ANSI code page).
struct UncarriedCharacter {
  std::uint32_t CodePoint;  // a surrogate pair as the one character it makes
  unsigned CodePage;        // the code page's number, as Windows numbers them (1252, 65001)

  bool operator==(const UncarriedCharacter&) const = default;
};

// One argument as the program takes it: its text in the system's code page, and the first
// character of it that the code page cannot carry, if any; the text has "?" in place of each
// such character. Arguments that are bytes already (Linux) carry every character.
struct CommandLineArgument {
  std::string Text;
  std::optional<UncarriedCharacter> Uncarried;
};

// Records the process's arguments once at start-up.
void SetCommandLineArguments(std::vector<CommandLineArgument> Args);

// The process's arguments as the program takes them: argv on Linux; on Windows the wide command
// line (GetCommandLineW) split by the rule the callers quote for (not the C runtime's, which has
// backslash escapes and keeps "" as an empty argument), each argument then converted to the ANSI
// code page without best fit, so that no character is silently changed into a look-alike.
std::vector<CommandLineArgument> SystemCommandLineArguments(int argc, char** argv);

// Argument Index of the command line; argument 0 is the program file's full path as the system
// reports it for the running executable. Missing arguments give the empty string.
std::string ParamStr(int Index);

// The first character of argument Index that the system's code page cannot carry; none for an
// argument that converted whole, and for a missing one.
std::optional<UncarriedCharacter> ParamUncarried(int Index);

// Tests can stand a program file somewhere else (its folder is where the run files live).
void SetModuleFileNameForTesting(const std::string& Path);

// The full path of the running executable: as a test stood it in, or as the system records it,
// or argument 0 when the system says nothing.
std::string GetModuleFileName();

// The system's own record of the running executable's full path; empty when it has none.
std::string SystemModuleFileName();

// True when a regular file of that path exists: a folder, a named pipe or a device does not count.
bool FileExists(const std::string& FileName);

// The size in bytes of the regular file at FileName; none when there is no such file.
std::optional<std::uint64_t> FileSize(const std::string& FileName);

// The part of FileName up to and including its last path separator (or drive colon on Windows).
std::string ExtractFilePath(const std::string& FileName);

// Path with a path separator at its end, unless it ends with one already.
std::string IncludeTrailingBackslash(const std::string& Path);

// A path as a person reads it, in the system's code page: for the debug trace, a status line or
// a box. Linux names are bytes and stay as they are; Windows names are wide (held as UTF-8 by
// the program) and a character the code page cannot carry shows as '?'.
std::string ShownPath(const std::string& Path);

}  // namespace platform
