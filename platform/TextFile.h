// Text files written line by line, each operation checked: a failure raises EInOutError with the
// file's path and the system's reason. Lines end with CR LF on every platform.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class TTextFile {
 public:
  TTextFile() = default;
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  ~TTextFile();

  void AssignFile(const std::string& FileName) { path_ = FileName; }
  const std::string& FileName() const { return path_; }
  bool IsOpen() const { return file_ != nullptr; }

  // Creates the file, or empties it when it exists, for writing; others may still read it.
  void Rewrite();
  // Writes Line followed by CR LF.
  void WriteLn(std::string_view Line);
  void CloseFile();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace platform
