// What both systems' file sides share.
#include "platform/FileIO.h"

#include <stdexcept>

namespace platform {

FileReplacement::FileReplacement(const std::string& path, std::size_t room)
    : work_(StartWork(path, room)) {}

void FileReplacement::Commit(std::string_view data) {
  // Once only: whatever happens, the replacement is over afterwards and its temporary file is
  // gone unless it was moved into place.
  if (!work_) throw std::logic_error("a file replacement is committed once only");
  const std::unique_ptr<Work> over = std::move(work_);
  over->Commit(data);
}

FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
FileReplacement::~FileReplacement() = default;

void ReplaceWholeFile(const std::string& path, std::string_view data) {
  FileReplacement(path, 0).Commit(data);
}

}  // namespace platform
