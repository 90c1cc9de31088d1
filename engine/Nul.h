// The first NUL of a text, where the engine's scans stop: what follows it passes unchanged.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace engine::detail {

inline constexpr std::size_t npos = std::string_view::npos;

// The position of the first NUL of s at or after from, or npos.
inline std::size_t FindNul(std::string_view s, std::size_t from = 0) {
  if (from >= s.size()) return npos;
  const void* nul = std::memchr(s.data() + from, '\0', s.size() - from);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s.data()) : npos;
}

}  // namespace engine::detail
