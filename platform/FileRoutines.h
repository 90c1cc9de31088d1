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

// Records the process's arguments once at start-up (argv as the system split them).
void SetCommandLineArguments(std::vector<std::string> Args);

// The process's arguments as the program takes them: argv on Linux; on Windows the whole command
// line (GetCommandLineA) split by SplitCommandLine, whose rule the callers quote for, not by the
// C runtime's, which has backslash escapes and keeps "" as an empty argument.
std::vector<std::string> SystemCommandLineArguments(int argc, char** argv);

// Argument Index of the command line; argument 0 is the program file's full path as the system
// reports it for the running executable. Missing arguments give the empty string.
std::string ParamStr(int Index);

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
