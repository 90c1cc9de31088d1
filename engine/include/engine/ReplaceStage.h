// Replacing over a text that arrives in pieces, by the rules of Replace.h, while only the bytes
// that could still begin a match are held back between pieces.
//
// Once a NUL has passed, everything after it passes through unchanged: the scan stops at the
// first NUL. Where characters take several bytes, the position where a character
// starts is carried from one piece to the next, so a match never splits one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ByteTable.h"
#include "engine/CaseFolding.h"
#include "engine/Policy.h"
#include "engine/Replace.h"
#include "engine/Stage.h"

namespace engine {

// One pattern and its replacement over a stream of pieces.
class ReplaceStage {
 public:
  // ignoringCase nullptr: bytes compare exactly. The folding must outlive the stage.
  ReplaceStage(std::string_view from, std::string_view to, const CaseFolding* ignoringCase);

  // Appends to out what the piece settles; keeps back what may still begin a match.
  void Push(std::string_view piece, std::string& out);
  // The same with the piece changed into what it settles: where the pattern occurs, the piece
  // is copied into spare with the replacements made, and spare changes places with it. No copy
  // of the piece is made where the pattern does not occur.
  // patternAbsent: the caller knows that the pattern cannot occur in the piece with what the
  // stage holds, which then is not searched (only a partial match at its end is looked for).
  void PushInPlace(std::string& piece, std::string& spare, bool holdsNoNul,
                   bool patternAbsent = false);
  // Appends to out the rest, as the end of the text. The stage can then start a new text.
  void Finish(std::string& out);

  // What a caller following the bytes of the text needs: whether the stage compares bytes (one
  // byte a character), the pattern as compared, the replacement, and the bytes held back.
  bool ComparesBytes() const { return !folding_ && !inert_; }
  std::string_view Compared() const { return compared_; }
  std::string_view From() const { return from_; }
  std::string_view To() const { return to_; }
  std::string_view Held() const { return std::string_view(held_).substr(dead_); }

  // The paths this stage took since it was made.
  const PathCounters& Counters() const { return counters_; }

 private:
  // Exact or one byte a character: a prefix automaton, or the engine's search for long pieces.
  void ScanBytes(std::size_t start, bool longPiece, std::string& out);
  void SearchHeld(std::string& out);
  void StepThroughHeld(std::size_t start, std::string& out);
  std::size_t Step(std::size_t state, unsigned char c) const;
  // The partial match at the end of s, looked for from `from` on, where no match ends in s.
  std::size_t MatchAtEnd(std::string_view s, std::size_t from) const;
  void KeepPartialMatch(std::size_t read, std::string& out);
  // Ignoring case where characters take several bytes (ReplaceStageByCharacter.cpp).
  void ScanCharacters(std::size_t start, bool atEnd, std::string& out);
  void PassRestAfterNul(std::size_t from, std::string& out);
  void Release(std::size_t upTo);
  // What may be held back between pieces: on the byte path, fewer bytes than the pattern, all
  // of them the beginning of a match.
  void CheckHeld() const;

  std::string from_;
  std::string to_;
  const CaseFolding* folding_;  // set only when characters may take several bytes
  const ByteTable* fold_;       // set when ignoring case one byte a character
  bool inert_;                  // an empty pattern, or one holding a NUL: nothing ever matches

  // Byte path: from_ as compared (folded when ignoring case), and for each prefix of it the
  // length of its longest proper prefix that is also its suffix.
  std::string compared_;
  std::vector<std::size_t> border_;
  std::size_t matched_ = 0;  // bytes at the end of held_ that begin the pattern

  // Character path: the pattern as upper-case characters, and the match in progress at the
  // first live byte of held_, relative to it.
  std::vector<std::uint32_t> patternChars_;
  std::size_t partialEnd_ = 0;
  std::size_t partialChars_ = 0;

  // Reused from piece to piece. Its first dead_ bytes are passed on already: they are dropped
  // only once they outweigh the rest, so that a long kept match is not moved for every byte.
  std::string held_;
  std::size_t dead_ = 0;
  bool nulPassed_ = false;
  PathCounters counters_;
};

// A run of one-byte replacements as one table: nothing is held back. Bytes after a NUL pass
// unchanged, as the other stages let them.
class ByteRunStage {
 public:
  explicit ByteRunStage(const ByteTable& table) : table_(table) {}
  void PushInPlace(std::string& piece, std::string& spare, bool holdsNoNul);
  // Nothing is held back: the stage only starts a new text.
  void Finish() { nulPassed_ = false; }
  const ByteTable& Table() const { return table_; }
  ByteTable& Table() { return table_; }
  const PathCounters& Counters() const { return counters_; }

 private:
  ByteTable table_;
  bool nulPassed_ = false;
  PathCounters counters_;
};

// The replacements in order, each one's output the next one's input; one-byte replacements are
// tables, and one that the searching stages before it would not notice joins the table before
// them.
class ReplaceSequenceStage {
 public:
  ReplaceSequenceStage(std::span<const Replacement> replacements, const CaseFolding* ignoringCase);

  // What the piece settles, in a buffer of the sequence's own, valid until the next call.
  void Take(std::string_view piece, Piece& out) { out.bytes = Pass(piece); }
  void Finish(Piece& out) {
    Finish(out.Make());
    out.Made();
  }
  // The same appended to a string.
  void Push(std::string_view piece, std::string& out);
  void Finish(std::string& out);

  // The paths the whole sequence took since it was made: its stages' and its own.
  PathCounters Counters() const;

  // The stages as the sequence runs them, for a reader who asks why a run took its time: a
  // table (the number of bytes it changes) or a searched pattern with its replacement, and the
  // paths each took.
  struct StageInfo {
    bool table;
    int bytesChanged;       // a table's
    std::string_view from;  // a searched pattern's, and its replacement
    std::string_view to;
    PathCounters counters;
  };
  std::vector<StageInfo> Stages() const;

 private:
  std::string_view Pass(std::string_view piece);

  std::vector<std::variant<ReplaceStage, ByteRunStage>> stages_;
  std::string piece_, spare_;  // the piece as the stages change it, and room for one that grows
  bool putsNul_ = false;              // some replacement puts a NUL into the text
  const ByteTable* fold_ = nullptr;   // how the patterns compare, one byte a character
  std::size_t searched_ = 0;          // stages that search for a pattern
  PathCounters counters_;             // the paths the sequence itself chose
};

}  // namespace engine
