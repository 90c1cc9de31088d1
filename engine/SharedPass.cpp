// The rule of SharedPass.h, with the overlaps of two strings found in linear time by the prefix
// automaton of one run over the other.
#include "SharedPass.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// The longest end of text that begins pattern; pattern's length where it occurs in text.
std::size_t LongestEndThatBegins(std::string_view text, std::string_view pattern) {
  // Patterns are mostly short: their borders on the stack, with no allocation.
  constexpr std::size_t kOnStack = 64;
  std::size_t onStack[kOnStack];
  std::vector<std::size_t> onHeap(pattern.size() > kOnStack ? pattern.size() : 0);
  std::size_t* const border = pattern.size() > kOnStack ? onHeap.data() : onStack;
  if (!pattern.empty()) border[0] = 0;
  for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = k;
  }
  std::size_t state = 0;
  for (const char c : text) {
    while (state > 0 && pattern[state] != c) state = border[state - 1];
    if (pattern[state] == c) ++state;
    if (state == pattern.size()) return state;
  }
  return state;
}

// s as compared: a view of it where bytes compare exactly, else its folded copy in room.
std::string_view Folded(std::string_view s, const ByteTable* fold, std::string& room) {
  if (!fold) return s;
  room.assign(s);
  for (char& c : room) c = static_cast<char>((*fold)[static_cast<unsigned char>(c)]);
  return room;
}

}  // namespace

bool CanOverlap(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  // An end of a that begins b (b within a included), or an end of b that begins a.
  return LongestEndThatBegins(a, b) > 0 || LongestEndThatBegins(b, a) > 0;
}

bool MayShareAPass(const Replacement& earlier, const Replacement& later, const ByteTable* fold) {
  if (earlier.to.find('\0') != std::string_view::npos) return false;
  std::string rooms[3];
  const std::string_view earlierFrom = Folded(earlier.from, fold, rooms[0]);
  const std::string_view earlierTo = Folded(earlier.to, fold, rooms[1]);
  const std::string_view laterFrom = Folded(later.from, fold, rooms[2]);
  if (CanOverlap(earlierFrom, laterFrom)) return false;
  if (earlierTo.empty()) return laterFrom.size() == 1;
  return !CanOverlap(earlierTo, laterFrom);
}

}  // namespace engine
