// One pair of the table over a text that arrives in pieces, where a match has the pattern's
// length in bytes: bytes compare exactly, or through a one-byte folding table. Only the bytes
// that could still begin a match are held back between pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ByteTable.h"
#include "engine/Policy.h"
#include "engine/Stage.h"

namespace engine {

class PatternStage {
 public:
  // from: not empty, no NUL. fold nullptr: bytes compare exactly.
  PatternStage(std::string_view from, std::string_view to, const ByteTable* fold);

  void Take(std::string_view piece, Piece& out) { Take(piece, out, false); }
  // absent: the caller knows that the pattern cannot occur in the piece with what the stage
  // holds; it is then not searched (only a beginning of a match at its end is looked for).
  void Take(std::string_view piece, Piece& out, bool absent);
  void Finish(Piece& out);

  std::string_view Compared() const { return compared_; }
  std::string_view From() const { return from_; }
  std::string_view To() const { return to_; }
  // Fewer bytes than the pattern, all of them the beginning of a match.
  std::string_view Held() const { return std::string_view(held_).substr(dead_); }
  // The most bytes one byte of the text can become.
  std::size_t Growth() const {
    return std::max<std::size_t>(1, (to_.size() + from_.size() - 1) / from_.size());
  }
  const PathCounters& Counters() const { return counters_; }

 private:
  // Short pieces: the prefix automaton, from the state the last piece left.
  void StepThrough(std::string_view piece, Piece& out);
  // Long pieces: the engine's search over the piece, with what was held in front of it.
  void Search(std::string_view text, Piece& out, bool absent);
  std::size_t Step(std::size_t state, unsigned char c) const;
  // The beginning of a match at the end of s, looked for from `from` on, where none ends in s.
  std::size_t MatchAtEnd(std::string_view s, std::size_t from) const;
  void Release(std::size_t upTo);
  void CheckHeld() const;

  std::string from_;
  std::string to_;
  const ByteTable* fold_;
  // from_ as compared, and for each prefix of it the length of its longest proper prefix that
  // is also its suffix.
  std::string compared_;
  std::vector<std::size_t> border_;
  std::size_t matched_ = 0;  // bytes at the end of held_ that begin the pattern

  // Reused from piece to piece. Its first dead_ bytes are passed on already: they are dropped
  // only once they outweigh the rest, so that a long kept match is not moved for every byte.
  std::string held_;
  std::size_t dead_ = 0;
  std::string joined_;  // what was held and the piece after it, searched as one
  PathCounters counters_;
};

}  // namespace engine
