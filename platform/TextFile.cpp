#include "platform/TextFile.h"

#include <cerrno>

#include "platform/Exceptions.h"

namespace platform {

TTextFile::~TTextFile() {
  if (file_) std::fclose(file_);
}

void TTextFile::Rewrite() {
  // A file left open by a failed write is given up: its errors were reported then.
  if (file_) std::fclose(file_);
  file_ = nullptr;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) throw EInOutError(FileErrorMessage("create", path_, errno));
}

void TTextFile::WriteLn(std::string_view Line) {
  if (!file_) throw EInOutError(FileErrorMessage("write", path_, EBADF));
  if (std::fwrite(Line.data(), 1, Line.size(), file_) != Line.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    throw EInOutError(FileErrorMessage("write", path_, errno));
}

void TTextFile::CloseFile() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  // A full disk often shows only when the buffer is flushed: check both steps.
  const bool flushed = std::fflush(file) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed) throw EInOutError(FileErrorMessage("write", path_, flushErrno));
  if (!closed) throw EInOutError(FileErrorMessage("close", path_, errno));
}

}  // namespace platform
