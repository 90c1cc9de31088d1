// The character-by-character search of ByCharacterStage.h.
#include "engine/ByCharacterStage.h"

#include <cassert>

namespace engine {

ByCharacterStage::ByCharacterStage(std::string_view from, std::string_view to,
                                   const CaseFolding& folding)
    : from_(from), to_(to), folding_(folding) {
  assert(!from.empty() && from.find('\0') == std::string_view::npos);
  for (std::size_t i = 0; i < from_.size();) {
    const std::size_t length = folding_.CharLength(from_, i);
    patternChars_.push_back(folding_.UpperChar(from_, i, length));
    i += length;
  }
}

void ByCharacterStage::Take(std::string_view piece, Piece& out) {
  ++counters_.piecesByCharacter;
  held_.append(piece);
  Scan(false, out.Make());
  out.Made();
  assert(partialChars_ < patternChars_.size() && partialEnd_ <= held_.size() - dead_);
}

void ByCharacterStage::Finish(Piece& out) {
  Scan(true, out.Make());
  out.Made();
}

void ByCharacterStage::Scan(bool atEnd, std::string& out) {
  const std::size_t base = dead_;
  const std::string_view part(held_.data() + base, held_.size() - base);
  const std::size_t longest = folding_.LongestCharLength();
  // The length of the character at i is certain once the longest character fits before the end.
  auto certain = [&](std::size_t i) { return atEnd || i + longest <= part.size(); };
  const ByteTable& upper = folding_.UpperTable();

  std::size_t at = 0, copied = 0;
  std::size_t matchEnd = partialEnd_, matched = partialChars_;
  while (at < part.size()) {
    const auto byte = static_cast<unsigned char>(part[at]);
    // Most characters are ASCII: those that cannot begin a match are passed over at once.
    if (matched == 0 && byte < 0x80 && upper[byte] != patternChars_[0]) {
      matchEnd = ++at;
      continue;
    }
    bool waiting = false;
    while (matched < patternChars_.size()) {
      if (matchEnd >= part.size() || !certain(matchEnd)) {
        waiting = !atEnd;
        break;
      }
      const std::size_t length = folding_.CharLength(part, matchEnd);
      if (folding_.UpperChar(part, matchEnd, length) != patternChars_[matched]) break;
      matchEnd += length;
      ++matched;
    }
    if (waiting) break;
    if (matched == patternChars_.size()) {
      out.append(part.substr(copied, at - copied));
      out.append(to_);
      copied = at = matchEnd;
      ++counters_.replacements;
    } else {
      // The first character was compared, or the text ends: its length is known.
      at += folding_.CharLength(part, at);
      matchEnd = at;
    }
    matched = 0;
  }
  if (atEnd) {
    out.append(part.substr(copied));
    held_.clear();
    dead_ = partialEnd_ = partialChars_ = 0;
    return;
  }
  out.append(part.substr(copied, at - copied));
  Release(base + at);
  partialEnd_ = matchEnd - at;
  partialChars_ = matched;
}

void ByCharacterStage::Release(std::size_t upTo) {
  dead_ = upTo;
  if (dead_ >= held_.size() - dead_) {
    held_.erase(0, dead_);
    dead_ = 0;
  }
}

static_assert(TextStage<ByCharacterStage>);

}  // namespace engine
