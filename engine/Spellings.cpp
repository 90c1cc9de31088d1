// The spellings of an ASCII pattern (Spellings.h).
#include "Spellings.h"

#include <cassert>

namespace engine {

std::vector<std::string> SpellingsOf(std::string_view pattern, const CaseFolding& page,
                                     std::size_t atMost) {
  std::vector<std::string> spellings{std::string()};
  for (const char c : pattern) {
    const auto b = static_cast<unsigned char>(c);
    const std::vector<std::string>* longer = b < 0x80 ? page.LongerCharactersLike(b) : nullptr;
    if (!longer) return {};
    // With one longer form for each letter and atMost 4, two letters give 4 spellings; a third
    // would make 8, so none are returned.
    if (spellings.size() * (1 + longer->size()) > atMost) return {};
    const std::size_t before = spellings.size();
    // The longer forms are appended while the first `before` entries still lack c; these then take
    // c in place, which keeps the pattern itself in front.
    for (const std::string& character : *longer)
      for (std::size_t k = 0; k < before; ++k) spellings.push_back(spellings[k] + character);
    for (std::size_t k = 0; k < before; ++k) spellings[k] += c;
  }
  assert(spellings.front() == pattern);
  return spellings;
}

}  // namespace engine
