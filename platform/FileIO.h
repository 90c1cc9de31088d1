// Whole-file reading and writing in bytes, each failure raised as EInOutError with the file's
// path and the system's reason.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The file's bytes, read whole. Others may read the file meanwhile but not write it.
std::string ReadWholeFile(const std::string& path);

// Creates the file, or truncates it, and writes data; the file is not shared while written.
void WriteWholeFile(const std::string& path, std::string_view data);

}  // namespace platform
