// The pairs of the table in order over a text that arrives in pieces, each pair's output the
// next one's input, by the rules of Replace.h. The sequence is a chain of stages of one shape:
// one-byte pairs as tables, pairs that may share a scan as groups, the others one pattern each,
// and ignoring case where characters take several bytes, pairs compared by character.
//
// The text ends for the pairs at its first NUL: each stage is given the bytes before it and is
// then finished, and what follows passes every stage unchanged. A NUL that a pair writes ends
// the text in the same way for the stages after it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ByCharacterStage.h"
#include "engine/ByteTableStage.h"
#include "engine/CaseFolding.h"
#include "engine/GroupStage.h"
#include "engine/PatternStage.h"
#include "engine/Policy.h"
#include "engine/Replace.h"
#include "engine/Stage.h"

namespace engine {

class BytePresence;

class ReplaceSequenceStage {
 public:
  // shareScans false: every searched pair has a scan of its own, for a short text
  // (policy::kSharedScansFrom).
  ReplaceSequenceStage(std::span<const Replacement> replacements, const CaseFolding* ignoringCase,
                       bool shareScans = true);
  ~ReplaceSequenceStage();
  ReplaceSequenceStage(ReplaceSequenceStage&&) noexcept;

  // Where what the sequence gives goes, piece after piece: no piece of it is longer than about
  // policy::kLargestPieceMade, whatever the pairs make of the text.
  using Downstream = std::function<void(std::string_view)>;
  void TakeThen(std::string_view piece, const Downstream& next);
  void FinishThen(const Downstream& next);

  // The same gathered into one piece.
  void Take(std::string_view piece, Piece& out);
  void Finish(Piece& out);

  // The paths the whole sequence took since it was made: its stages' and its own.
  PathCounters Counters() const;

  // The stages as the sequence runs them, for a reader who asks why a run took its time, and
  // for weighing their work: a table (the number of bytes it changes), or the pairs it searches
  // for in one scan, character by character or byte by byte, and the paths each took.
  struct StageInfo {
    bool table;
    int bytesChanged;  // a table's
    std::vector<Replacement> pairs;
    PathCounters counters;
    bool byCharacter;
  };
  std::vector<StageInfo> Stages() const;

 private:
  using Stage = std::variant<PatternStage, GroupStage, ByteTableStage, ByCharacterStage>;

  void Through(std::size_t k, std::string_view bytes);
  void TakeInto(std::size_t k, std::string_view part);
  void EndAt(std::size_t k);

  std::vector<Stage> stages_;
  std::vector<Piece> given_;             // what each stage gave last
  std::vector<std::size_t> mostTaken_;   // the most bytes each stage is given at once
  std::vector<bool> mayMeetNul_;         // a NUL may come to the stage: the first, or after a
                                         // pair that writes one
  std::size_t endsAt_ = 0;               // the stages from here on have met the end of the text
  const ByteTable* fold_ = nullptr;      // how the patterns compare, one byte a character
  // Where characters take several bytes: the page's table for ASCII, the other bytes as they
  // are; on the heap, so that the stages' pointers to it outlive a move of the sequence.
  std::unique_ptr<ByteTable> asciiFold_;
  std::size_t searched_ = 0;             // pairs that are searched for
  std::unique_ptr<BytePresence> presence_;  // the bytes the piece may hold, where followed
  const Downstream* next_ = nullptr;
  PathCounters counters_;                // the paths the sequence itself chose
};

}  // namespace engine
