// Whole-file reading and writing in bytes. Only regular files are read or written: a folder, a
// named pipe, a device or a socket in a file's place is an error, never a wait. Every failure is
// raised as EInOutError naming the file and the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The file's bytes, read whole. Others may read the file meanwhile but not write it.
std::string ReadWholeFile(const std::string& path);

// Replaces the file whole: the data goes to a temporary file beside it and is moved over it in
// one step, so that a reader, or a run killed at any moment, finds the old file or the complete
// new one. A file that is a symbolic link stays a link to the file it names, which gets the data;
// an existing file keeps its permission bits. On failure the temporary file is removed and the
// old file is as it was.
void ReplaceWholeFile(const std::string& path, std::string_view data);

// Writes the data over the file's own bytes and cuts it to length. For a few hundred bytes when
// there is no room for a new file: not safe from a kill halfway through.
void WriteFileInPlace(const std::string& path, std::string_view data);

// Removes what runs that were killed while replacing the file left beside it. Failures are
// ignored: the next run tries again.
void RemoveTemporariesOfDeadRuns(const std::string& path);

// True when something other than a regular file stands at path (after following links): a
// folder, a named pipe, a device or a socket.
bool IsSpecialFile(const std::string& path);

}  // namespace platform
