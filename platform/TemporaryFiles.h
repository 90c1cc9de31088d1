// The temporary files of a replacement, the same on both systems: named after the file they
// replace and the process that writes them (FILE.<process id>.tmp), so that a later run can tell
// what a dead run left from the work of a live one; and removed unless moved into place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string TemporaryNameBeside(const std::string& path, unsigned long processId);

// The process id in name when it is a temporary name of ours beside a file named base.
std::optional<unsigned long> TemporaryOwner(std::string_view name, std::string_view base);

// The temporary file of a replacement, removed by the system's own call unless Keep was called.
class TemporaryFile {
 public:
  using Remove = void (*)(const std::string& path);
  TemporaryFile(std::string path, Remove remove) : path_(std::move(path)), remove_(remove) {}
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)), remove_(other.remove_) {
    other.path_.clear();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) remove_(path_);
  }
  const std::string& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
  Remove remove_;
};

}  // namespace platform
