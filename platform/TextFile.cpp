#include "platform/TextFile.h"

#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace platform {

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
  open_ = false;
  ReplaceWholeFile(path_, text_);
}

}  // namespace platform
