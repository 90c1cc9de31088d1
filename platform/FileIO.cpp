// What both systems' file sides share.
#include "platform/FileIO.h"

#include <stdexcept>

namespace platform {

FileReplacement::FileReplacement(const std::string& path, std::size_t room)
    : work_(StartWork(path, room)) {}

FileReplacement::Work& FileReplacement::Ongoing() {
  if (failure_) std::rethrow_exception(failure_);
  if (!work_) throw std::logic_error("a file replacement is committed once only");
  return *work_;
}

void FileReplacement::Write(std::string_view piece) {
  Work& work = Ongoing();
  try {
    work.Write(piece);
  } catch (...) {
    // The temporary file goes now, not when the caller drops the replacement: on a full disk
    // its room is what a report of the failure needs.
    failure_ = std::current_exception();
    work_.reset();
    throw;
  }
}

void FileReplacement::Commit() {
  // Once only: whatever happens, the replacement is over afterwards and its temporary file is
  // gone unless it was moved into place.
  Ongoing();
  const std::unique_ptr<Work> over = std::move(work_);
  over->Commit();
}

void FileReplacement::Commit(std::string_view data) {
  Write(data);
  Commit();
}

FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
FileReplacement::~FileReplacement() = default;

void ReplaceWholeFile(const std::string& path, std::string_view data) {
  FileReplacement(path, 0).Commit(data);
}

}  // namespace platform
