// The one body of file replacement that both systems' sides share: the temporary file made new
// beside the file (and made again once when a killed process of the same id left one), its room
// taken, the text written over the room in as many pieces as it comes in, the file cut to
// length, what the old file had that the new one must keep, the close, and the move over the
// file; the temporary file removed whenever any of it fails. Each side gives only its calls, as a class of static members:
//
//   Error                  the system's error code (errno, a Win32 error code)
//   kNoProgress            the error a write that wrote nothing is reported with
//   Target                 the file that gets the text, as `path`, and what the side must keep
//   Examine(path)          the Target; raises for a file that may not be replaced
//   ProcessId()            this process's id, which names the temporary file
//   CreateNew(temporary, target)  an open file made new at that name, never through a link,
//                          or none when one is there or the system refuses; the reason is then
//                          LastError()
//   AlreadyThere(error)    the reason says a file of that name is there
//   NameTooLong(error)     the reason says the name is too long
//   Remove(path)           removes a file, failures ignored
//   Write(file, bytes, size, written)  writes some of the bytes; false on failure
//   Rewind(file), CutAt(file, size)    the write position back to the start; the file's end at
//                                      size, where the write position stands; false on failure
//   Keep(file, target, shownPath)      gives the open new file what the old one must keep;
//                                      raises on failure
//   Move(from, to)         moves a file over another in one step; false on failure
//   Raise(action, shownPath, error)   raises EInOutError naming the file and the reason
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "TemporaryFiles.h"

namespace platform {

// Writes all of data, in as many writes as the system needs. A write that reports no progress
// is an error, never a loop.
template <class System>
void WriteAllThrough(const FileHandle& file, std::string_view data, const std::string& shownPath) {
  std::size_t written = 0;
  while (written < data.size()) {
    std::size_t n = 0;
    if (!System::Write(file, data.data() + written, data.size() - written, n))
      System::Raise("write", shownPath, System::LastError());
    if (n == 0) System::Raise("write", shownPath, System::kNoProgress);
    written += n;
  }
}

template <class System>
class ReplacementThroughTemporary final : public FileReplacement::Work {
 public:
  // Raises when the temporary file cannot be made or its room taken; nothing is left then.
  ReplacementThroughTemporary(const std::string& path, std::size_t room)
      : path_(path),
        target_(System::Examine(path)),
        temporary_(TemporaryNameBeside(target_.path, System::ProcessId()), System::Remove) {
    file_ = System::CreateNew(temporary_.Path(), target_);
    if (!file_.IsValid() && System::AlreadyThere(System::LastError())) {
      // Left by an earlier process that had the same id and was killed.
      System::Remove(temporary_.Path());
      file_ = System::CreateNew(temporary_.Path(), target_);
    }
    if (!file_.IsValid()) {
      const typename System::Error error = System::LastError();
      // A name too long is the temporary file's, which is longer than the file's own: say so.
      const std::string failed = System::NameTooLong(error) ? temporary_.Path() : path_;
      temporary_.Keep();  // not ours to remove: it was never created
      System::Raise("write", failed, error);
    }
    // The room is taken by writing it: a file system that allocates lazily would not keep it.
    static const char kZeros[64 * 1024] = {};
    for (std::size_t left = room; left > 0;) {
      const std::size_t piece = std::min(left, sizeof kZeros);
      WriteAllThrough<System>(file_, std::string_view(kZeros, piece), path_);
      left -= piece;
    }
  }

  // The first piece goes over the room from the start, each next one after the last.
  void Write(std::string_view piece) override {
    StartOverTheRoom();
    WriteAllThrough<System>(file_, piece, path_);
    written_ += piece.size();
  }

  // The text cut to its length, then the move. When it raises, the destructor removes the
  // temporary file and the old file is as it was.
  void Commit() override {
    StartOverTheRoom();  // an empty text: no piece came
    if (!System::CutAt(file_, written_)) System::Raise("write", path_, System::LastError());
    System::Keep(file_, target_, path_);
    if (const int error = file_.Close())
      System::Raise("write", path_, static_cast<typename System::Error>(error));
    if (!System::Move(temporary_.Path(), target_.path))
      System::Raise("replace", path_, System::LastError());
    temporary_.Keep();
  }

 private:
  std::string path_;  // as the caller named it, for messages
  typename System::Target target_;
  // Declared before the file, so that the file is closed before it is removed: Windows does not
  // remove an open file.
  TemporaryFile temporary_;
  FileHandle file_;
  bool started_ = false;       // the write position is back at the start of the room
  std::uint64_t written_ = 0;  // the text's length so far: a stream may pass what size_t holds

  void StartOverTheRoom() {
    if (started_) return;
    if (!System::Rewind(file_)) System::Raise("write", path_, System::LastError());
    started_ = true;
  }
};

}  // namespace platform
