// The character-by-character search of ByCharacterStage.h.
#include "engine/ByCharacterStage.h"

#include <cassert>

#include "Kernels.h"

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
  // The ASCII bytes that are the pattern's first character ignoring case: two at most for the
  // block skip.
  int count = 0;
  const ByteTable& upper = folding_.UpperTable();
  for (int b = 0; b < 0x80; ++b)
    if (upper[b] == patternChars_[0]) {
      if (count < 2) first_[count] = static_cast<unsigned char>(b);
      ++count;
    }
  if (count == 1) first_[1] = first_[0];
  // No ASCII byte begins a match: only bytes of 0x80 and above are stopped at.
  if (count == 0) first_[0] = first_[1] = 0x80;
  firstBytes_ = count <= 2;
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

  const detail::Kernels& kernels = detail::ActiveKernels();
  std::size_t at = 0, copied = 0;
  std::size_t matchEnd = partialEnd_, matched = partialChars_;
  while (at < part.size()) {
    if (matched == 0) {
      // Most characters are ASCII: those that cannot begin a match are passed over a block at
      // a time, up to one that may (or a byte that may begin a longer character).
      if (firstBytes_) at = kernels.findEitherOrHigh(part.data(), part.size(), at, first_[0], first_[1]);
      if (at == part.size()) {
        matchEnd = at;
        break;
      }
      const auto byte = static_cast<unsigned char>(part[at]);
      if (byte < 0x80 && upper[byte] != patternChars_[0]) {
        matchEnd = ++at;
        continue;
      }
      matchEnd = at;
    }
    bool waiting = false;
    while (matched < patternChars_.size()) {
      if (matchEnd >= part.size()) {
        waiting = !atEnd;
        break;
      }
      // An ASCII byte where a character starts is a character of its own, its upper case the
      // table's.
      const auto byte = static_cast<unsigned char>(part[matchEnd]);
      if (byte < 0x80) {
        if (upper[byte] != patternChars_[matched]) break;
        ++matchEnd;
        ++matched;
        continue;
      }
      if (!certain(matchEnd)) {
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
