// Explode: a text cut at a separator, in the code page of the run.
#include "scrub/StringsOps.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace scrub {

namespace StringsOps {
namespace {

// The first occurrence of separator at or after from. In a double-byte code page an occurrence
// that would begin on the trail byte of a character is passed over.
std::size_t FindSeparator(std::string_view s, std::string_view separator, std::size_t from,
                          const platform::CodePage& cp) {
  if (cp.GetKind() != platform::CodePage::Kind::DoubleByte) return s.find(separator, from);
  for (std::size_t i = from; i < s.size(); i += cp.CharLength(s, i))
    if (s.substr(i, separator.size()) == separator) return i;
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string> Explode(std::string_view separator, std::string_view s, int limit,
                                 const platform::CodePage& Page) {
  std::vector<std::string> result;
  s = s.substr(0, s.find('\0'));
  separator = separator.substr(0, separator.find('\0'));
  if (s.empty() || limit < 0) return result;
  if (separator.empty()) {
    result.emplace_back(s);
    return result;
  }
  std::size_t p = 0;
  while (p < s.size()) {
    const std::size_t first = p;
    const bool lastAllowed = limit > 0 && result.size() == static_cast<std::size_t>(limit) - 1;
    std::size_t end = lastAllowed ? std::string_view::npos : FindSeparator(s, separator, first, Page);
    if (end == std::string_view::npos) end = s.size();
    result.emplace_back(s.substr(first, end - first));
    p = std::min(end + separator.size(), s.size());
  }
  return result;
}

}  // namespace StringsOps

}  // namespace scrub
