// The window over a text that arrives in pieces: the start text, the end text, the start
// position and the count, with the same rules as on the whole text. Only what a search that is
// still open may need is held back, never more than its text's length.
//
// Some failures show only at the text's end: the start text or the end text is not there, or the
// start position lies beyond the end. The window then falls back to the text from its start (or
// the whole text), which the run gives to a new stage in a second pass. Whenever that happens,
// the first pass let nothing through.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Stage.h"
#include "scrub/RunData.h"

namespace scrub {

// Which window a pass cuts: the one the options ask for, or a fallback after a failure.
enum class WindowFallback {
  None,
  FromTheStart,  // the start text was not found: the window starts at the text's start
  WholeText,     // the start position is beyond the end: the whole text
};

// What the text's end showed.
struct WindowOutcome {
  bool TextEmpty = false;  // nothing is searched in an empty text, so nothing fails
  bool StartTextMissing = false;
  bool EndTextMissing = false;
  bool StartPosBeyondEnd = false;
};

class WindowStage {
 public:
  WindowStage(const RunOptions& Options, WindowFallback Fallback);

  // Appends to out the part of the piece inside the window.
  void Push(std::string_view piece, std::string& out);
  // The part of the piece inside the window: the piece itself when all of it is (and no search
  // is open), else made in out's buffer.
  void Take(std::string_view piece, engine::Piece& out);
  // The window holds nothing back at the end: what it found shows in Outcome().
  void Finish(engine::Piece& out) { out.bytes = {}; }
  // Nothing after this point of the text can change the window's output or its outcome.
  bool Settled() const;
  WindowOutcome Outcome() const;

  // Whether a missing start text or a start position beyond the end changes the window's output
  // (a second pass), or the window is the whole text anyway.
  bool CutsTheText() const { return cuts_; }
  // The search texts as they were compared (lower case when searched without case), as the
  // failures name them.
  const std::string& StartTextCompared() const { return startText_.text; }
  const std::string& EndTextCompared() const { return endText_.text; }
  // Bytes let through so far.
  std::uint64_t Passed() const { return passed_; }

 private:
  static constexpr std::uint64_t kOpen = std::numeric_limits<std::uint64_t>::max();

  struct Search {
    std::string text;  // lower case when folded
    bool folded = false;
    bool open = false;
    std::uint64_t from = 0;  // the first position where a match may start
  };
  void StartAt(std::int64_t StartPos);
  // The first match of the search in view (whose first byte is at viewStart), or kOpen.
  static std::uint64_t Find(const Search& s, std::string_view view, std::uint64_t viewStart);

  RunOptions options_;
  bool cuts_ = false;      // the options cut a window (a count or an end text is in force)
  bool checkPos_ = false;  // the start position given must lie within the text
  Search startText_, endText_;
  std::int64_t startPos_ = 0;  // 1-based, 0 for the text's start
  std::uint64_t windowBegin_ = kOpen, windowEnd_ = kOpen;
  std::uint64_t seen_ = 0, decided_ = 0, passed_ = 0;
  std::string history_;  // the last bytes before seen_, for a match across pieces
  std::string view_;
};

}  // namespace scrub
