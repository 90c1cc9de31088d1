// One pair of the table ignoring case where characters take several bytes: the text is compared
// character by character, as upper-case characters, and a match never splits one. The search
// resumes where the last piece ran out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CaseFolding.h"
#include "engine/Policy.h"
#include "engine/Stage.h"

namespace engine {

class ByCharacterStage {
 public:
  // from: not empty, no NUL. The folding must outlive the stage.
  ByCharacterStage(std::string_view from, std::string_view to, const CaseFolding& folding);

  void Take(std::string_view piece, Piece& out);
  void Finish(Piece& out);

  std::string_view From() const { return from_; }
  std::string_view To() const { return to_; }
  std::string_view Held() const { return std::string_view(held_).substr(dead_); }
  // The most bytes one byte of the text can become: a match takes a byte a character at least.
  std::size_t Growth() const {
    return std::max<std::size_t>(1, (to_.size() + patternChars_.size() - 1) / patternChars_.size());
  }
  const PathCounters& Counters() const { return counters_; }

 private:
  // From the position being tried over the bytes held; atEnd: the text ends with them, so the
  // last characters are as long as the bytes left allow.
  void Scan(bool atEnd, std::string& out);
  void Release(std::size_t upTo);

  std::string from_;
  std::string to_;
  const CaseFolding& folding_;
  std::vector<std::uint32_t> patternChars_;  // the pattern as upper-case characters
  // The ASCII bytes whose upper case is the pattern's first character, where two at most are.
  unsigned char first_[2] = {0, 0};
  bool firstBytes_ = false;

  // The live part of held_ (from dead_) begins at the position being tried, always where a
  // character starts; the match in progress there is kept, relative to it, so that bytes
  // already compared are not compared again.
  std::string held_;
  std::size_t dead_ = 0;
  std::size_t partialEnd_ = 0;
  std::size_t partialChars_ = 0;
  PathCounters counters_;
};

}  // namespace engine
