// Text files gathered line by line and replaced whole when closed (TextFile.h).
#include "platform/TextFile.h"

#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace platform {

void TTextFile::Reserve(std::size_t Room) {
  // Gives up the earlier reservation before making the new one.
  reserved_.reset();
  reserved_.emplace(path_, Room);
}

void TTextFile::Rewrite() {
  text_.clear();
  open_ = true;
}

void TTextFile::WriteLn(std::string_view Line) {
  if (!open_) throw EInOutError(FileErrorMessage("write", path_, EBADF));
  text_ += Line;
  text_ += "\r\n";
}

void TTextFile::CloseFile() {
  if (!open_) return;
  // Cleared before writing, so after a failure another CloseFile does nothing.
  open_ = false;
  if (!reserved_) return ReplaceWholeFile(path_, text_);
  // Used once: a second close replaces the file the usual way.
  FileReplacement reserved = std::move(*reserved_);
  reserved_.reset();
  reserved.Commit(text_);
}

}  // namespace platform
