// Text files written line by line, lines ending with CR LF on every platform. The lines are
// gathered and the file replaced whole when it is closed: a reader, or a run killed on the way,
// finds the old file or the complete new one, never a part. A failure raises EInOutError with
// the file's path and the system's reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileIO.h"

namespace platform {

class TTextFile {
 public:
  // A room reserved for another file is given up.
  void AssignFile(const std::string& FileName) {
    if (FileName != path_) reserved_.reset();
    path_ = FileName;
  }
  const std::string& FileName() const { return path_; }

  // Takes room for a text of up to Room bytes now, so that the file can be replaced when it is
  // closed even if the disk fills up meanwhile. Raises when there is no room; the file is then
  // replaced as without it.
  void Reserve(std::size_t Room);
  // Starts the file's new text, empty.
  void Rewrite();
  // Adds Line followed by CR LF.
  void WriteLn(std::string_view Line);
  // Replaces the file with the text written since Rewrite.
  void CloseFile();
  // The text written since Rewrite, for a caller that must put it somewhere else.
  const std::string& Text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
  bool open_ = false;
  std::optional<FileReplacement> reserved_;
};

}  // namespace platform
