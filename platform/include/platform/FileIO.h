// Reading and writing files in bytes, whole or in pieces. Only regular files are read or
// written: a folder, a named pipe, a device or a socket in a file's place is an error, never a
// wait. Every failure is raised as EInOutError naming the file and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileHandle.h"

namespace platform {

// A file read from its start to its end in pieces, so that a text of any size passes through a
// buffer of the caller's size. Others may read the file meanwhile but not write it (on Windows;
// Linux has no such share modes).
class FileReader {
 public:
  // What tells one version of a file from another: where it is and when it was last written.
  struct Version {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's own units
    std::uint64_t device = 0, id = 0;
    bool operator==(const Version&) const = default;
  };

  // A missing file, or anything but a regular file, raises here.
  explicit FileReader(const std::string& path);
  FileReader(FileReader&&) noexcept = default;
  FileReader& operator=(FileReader&&) noexcept = default;
  ~FileReader() = default;

  // Reads up to room bytes (room > 0) into `into`; 0 only at the end of the file. Raises on
  // failure.
  std::size_t Read(char* into, std::size_t room);
  // Back to the start of the file that was opened, to read it again: the same file, whatever
  // its name names by now.
  void Rewind();
  // Raises, naming the file, when it was written while it was open, or its name now names
  // another file: a reader would have taken the bytes of two versions for one text. (On Windows
  // nobody may write the file while it is open; the size is checked all the same.)
  void CheckUnchanged() const;

  // The file's size when it was opened: a hint for the room a caller sets aside, since the file
  // may grow or shrink while it is read.
  std::uint64_t SizeWhenOpened() const { return sizeWhenOpened_; }

 private:
  std::string path_;  // as the caller named it, for messages
  FileHandle file_;
  std::uint64_t sizeWhenOpened_ = 0;
  Version opened_;
};

// The replacement of a file whose new text is known only later, its room taken now: the
// temporary file beside the file is made at once with `room` bytes in it, so that a disk that
// fills meanwhile still takes a text of up to that size. The text goes into the temporary file
// whole or in pieces, and Commit moves it over the file in one step, so that a reader, or a run
// killed at any moment, finds the old file or the complete new one. A file the user may not
// write (read-only) is refused as the system's own write would refuse it. A replacement that
// fails or is never committed removes its temporary file; the old file is as it was.
//
// What the new file keeps of the old one differs between the systems:
// - on Linux, a symbolic link stays a link to the file it names, which gets the text, and the
//   file keeps its permission bits (and its owner, when root replaces it);
// - on Windows, the file keeps its hidden, system and not-indexed attributes; a link in its
//   place is replaced by a plain file, and the file gets the access rights that any new file in
//   its folder gets, not the ones the old file had.
class FileReplacement {
 public:
  // Raises when the temporary file cannot be made or filled.
  FileReplacement(const std::string& path, std::size_t room);
  FileReplacement(FileReplacement&&) noexcept;
  FileReplacement& operator=(FileReplacement&&) noexcept;
  ~FileReplacement();

  // Appends piece to the new text in the temporary file (the first write starts at the
  // beginning, over the room taken). Raises on failure; the replacement is over then: its
  // temporary file is removed at once, the old file is untouched, and a later Write or Commit
  // raises the same error again.
  void Write(std::string_view piece);
  // The text written so far becomes the file: cut to its length, given what it must keep of the
  // old file, closed, and moved over the file in one step. Once only. Raises on failure, and the
  // temporary file is gone either way.
  void Commit();
  // Write(data), then Commit().
  void Commit(std::string_view data);

  // The system's replacement (posix/, win32/), which StartWork makes.
  class Work {
   public:
    virtual ~Work() = default;
    virtual void Write(std::string_view piece) = 0;
    virtual void Commit() = 0;
  };

 private:
  static std::unique_ptr<Work> StartWork(const std::string& path, std::size_t room);
  // The work still to be done; raises once the replacement is committed or has failed.
  Work& Ongoing();
  std::unique_ptr<Work> work_;
  // What a failed Write raised, raised again by whatever is asked of the replacement after it:
  // a caller that goes on must not take a text cut short for the whole one.
  std::exception_ptr failure_;
};

// Raises what a replacement of the file would raise at its start, without writing anything:
// something other than a regular file in its place, or a file the user may not write.
void CheckReplaceable(const std::string& path);

// Replaces the file whole with data: a FileReplacement made and committed at once.
void ReplaceWholeFile(const std::string& path, std::string_view data);

// Writes the data over the file's own bytes and cuts it to length. For a few hundred bytes when
// there is no room for a new file: not safe from a kill halfway through. When the write fails, a
// file it created, or whose bytes it had begun to change, is removed: such a file is whole or
// not there.
void WriteFileInPlace(const std::string& path, std::string_view data);

// Removes what runs that were killed while replacing the file left beside it. Failures are
// ignored: the next run tries again.
void RemoveTemporariesOfDeadRuns(const std::string& path);

// True when something other than a regular file stands at path (after following links): a
// folder, a named pipe, a device or a socket.
bool IsSpecialFile(const std::string& path);

}  // namespace platform
