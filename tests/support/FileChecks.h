// What the file tests share: texts that hold every kind of byte, and what a folder holds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>


// Every byte value, line ends of both kinds and NULs, in a length that no piece size divides.
inline std::string MixedBytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i)
    bytes += i % 50 == 49 ? std::string("\r\n") : std::string(1, static_cast<char>(i * 7 % 256));
  bytes.resize(size);
  return bytes;
}

// The names in a folder, sorted: a temporary file left behind shows here.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
