// Replacing one pattern over a stream ignoring case where characters take several bytes: the
// character-by-character search, resumed where the last piece ran out.
// The live part of held_ begins at the position being tried, always where a character starts;
// the match in progress there is kept, so that bytes already compared are not compared again.
#include <cstring>

#include "engine/ReplaceStage.h"

namespace engine {

// start: where the new bytes begin in held_. atEnd: the text ends with held_, so the last
// characters are as long as the bytes left allow.
void ReplaceStage::ScanCharacters(std::size_t start, bool atEnd, std::string& out) {
  const void* nulAt = start < held_.size()
                          ? std::memchr(held_.data() + start, '\0', held_.size() - start)
                          : nullptr;
  // The scan ends at a NUL as at the end of the text.
  const std::size_t end =
      nulAt ? static_cast<std::size_t>(static_cast<const char*>(nulAt) - held_.data())
            : held_.size();
  const bool complete = atEnd || nulAt;
  const std::size_t base = dead_;
  const std::string_view part(held_.data() + base, end - base);
  const std::size_t longest = folding_->LongestCharLength();
  // The length of the character at i is certain once the longest character fits before end.
  auto certain = [&](std::size_t i) { return complete || i + longest <= part.size(); };
  const ByteTable& upper = folding_->UpperTable();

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
        waiting = !complete;
        break;
      }
      const std::size_t length = folding_->CharLength(part, matchEnd);
      if (folding_->UpperChar(part, matchEnd, length) != patternChars_[matched]) break;
      matchEnd += length;
      ++matched;
    }
    if (waiting) break;
    if (matched == patternChars_.size()) {
      out.append(part.substr(copied, at - copied));
      out.append(to_);
      copied = at = matchEnd;
    } else {
      // The first character was compared, or the text ends: its length is known.
      at += folding_->CharLength(part, at);
      matchEnd = at;
    }
    matched = 0;
  }
  if (nulAt) return PassRestAfterNul(base + copied, out);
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

}  // namespace engine
