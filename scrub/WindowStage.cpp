// The window's rules as the text streams past: positions count bytes of the whole text from 0,
// and each piece is seen once, with the few bytes before it that a match across the cut needs.
#include "scrub/WindowStage.h"

#include <algorithm>

#include "engine/ByteTable.h"
#include "engine/Search.h"
#include "platform/Strings.h"

namespace scrub {

namespace {

constexpr std::uint64_t kNotFound = std::numeric_limits<std::uint64_t>::max();

}  // namespace

WindowStage::WindowStage(const RunOptions& Options, WindowFallback Fallback)
    : options_(Options) {
  if (Fallback == WindowFallback::WholeText) {
    windowBegin_ = 0;
    return;
  }
  const bool countGiven = Options.StrCount >= 1;
  const bool endTextUsed = !Options.EndText.empty() && !countGiven;
  cuts_ = countGiven || endTextUsed;
  checkPos_ = Options.StartPos >= 1;
  // A start position given takes precedence over the start text.
  if (Fallback == WindowFallback::None && !Options.StartText.empty() && Options.StartPos < 1) {
    startText_.folded = !Options.STTCaseSensitive;
    startText_.text = startText_.folded ? platform::LowerCase(Options.StartText) : Options.StartText;
    startText_.open = true;
  }
  if (endTextUsed) {
    endText_.folded = !Options.ENTCaseSensitive;
    endText_.text = endText_.folded ? platform::LowerCase(Options.EndText) : Options.EndText;
  }
  // Without a count or an end text the window is the whole text, wherever it starts; the start
  // text is still searched, as its failure is still reported.
  if (!cuts_)
    windowBegin_ = 0;
  else if (!startText_.open)
    StartAt(Fallback == WindowFallback::None ? Options.StartPos : 0);
}

void WindowStage::StartAt(std::int64_t StartPos) {
  startPos_ = StartPos;
  windowBegin_ = StartPos < 1 ? 0 : static_cast<std::uint64_t>(StartPos - 1);
  if (options_.StrCount >= 1) {
    windowEnd_ = windowBegin_ + static_cast<std::uint64_t>(options_.StrCount);
    return;
  }
  // The end text is searched from its own length past the start position (1-based), never
  // before the text's first byte.
  const std::int64_t searchFrom =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(endText_.text.size()) + StartPos);
  endText_.from = static_cast<std::uint64_t>(searchFrom - 1);
  endText_.open = true;
}

std::uint64_t WindowStage::Find(const Search& s, std::string_view view, std::uint64_t viewStart) {
  const std::uint64_t viewEnd = viewStart + view.size();
  if (s.from >= viewEnd) return kNotFound;
  const std::size_t from = static_cast<std::size_t>(std::max(s.from, viewStart) - viewStart);
  std::size_t at;
  if (s.folded) {
    engine::Matcher matcher(view, s.text, &engine::AsciiLowerTable());
    at = matcher.Next(from);
  } else {
    at = engine::FindBytes(view, s.text, from);
  }
  return at == std::string_view::npos ? kNotFound : viewStart + at;
}

void WindowStage::Push(std::string_view piece, std::string& out) {
  if (piece.empty()) return;
  const std::uint64_t pieceStart = seen_;
  seen_ += piece.size();

  // The bytes kept from before join the piece only while a search is open.
  std::string_view view = piece;
  std::uint64_t viewStart = pieceStart;
  if (startText_.open || endText_.open) {
    view_.assign(history_);
    view_.append(piece);
    view = view_;
    viewStart = pieceStart - history_.size();
  }

  if (startText_.open) {
    const std::uint64_t found = Find(startText_, view, viewStart);
    if (found != kNotFound) {
      startText_.open = false;
      if (cuts_) StartAt(static_cast<std::int64_t>(found) + 1);
    }
  }
  if (endText_.open && windowBegin_ != kOpen) {
    const std::uint64_t found = Find(endText_, view, viewStart);
    if (found != kNotFound) {
      endText_.open = false;
      const std::int64_t endPos = static_cast<std::int64_t>(found) + 1;
      const std::int64_t count =
          static_cast<std::int64_t>(endText_.text.size()) + endPos - startPos_;
      windowEnd_ = windowBegin_ + static_cast<std::uint64_t>(count);
    }
  }

  // What lies in the window goes on; while its start is unknown, only the bytes a match of the
  // start text may still begin with are kept.
  if (windowBegin_ != kOpen) {
    const std::uint64_t from = std::max({decided_, windowBegin_, viewStart});
    const std::uint64_t to = std::min(seen_, windowEnd_);
    if (from < to) {
      out.append(view.substr(static_cast<std::size_t>(from - viewStart),
                             static_cast<std::size_t>(to - from)));
      passed_ += to - from;
    }
    decided_ = seen_;
  }

  std::size_t keep = 0;
  if (startText_.open) keep = std::max(keep, startText_.text.size() - 1);
  if (endText_.open) keep = std::max(keep, endText_.text.size() - 1);
  keep = std::min<std::size_t>(keep, view.size());
  if (keep == 0) {
    history_.clear();
  } else if (view.data() == view_.data()) {
    view_.erase(0, view_.size() - keep);
    history_.swap(view_);
  } else {
    history_.assign(view.substr(view.size() - keep));
  }
}

void WindowStage::Take(std::string_view piece, engine::Piece& out) {
  // The whole piece lies in the window only while the window's end lies at or past the piece's
  // end; a window that closed before seen_ takes none of it.
  if (!startText_.open && !endText_.open && windowBegin_ <= seen_ && decided_ == seen_ &&
      windowEnd_ >= seen_ && windowEnd_ - seen_ >= piece.size()) {
    seen_ += piece.size();
    decided_ = seen_;
    passed_ += piece.size();
    out.bytes = piece;
    return;
  }
  Push(piece, out.Make());
  out.Made();
}

bool WindowStage::Settled() const {
  return !startText_.open && !endText_.open && windowEnd_ != kOpen && seen_ >= windowEnd_ &&
         (!checkPos_ || seen_ >= static_cast<std::uint64_t>(options_.StartPos));
}

WindowOutcome WindowStage::Outcome() const {
  WindowOutcome outcome;
  if (seen_ == 0) {
    outcome.TextEmpty = true;
    return outcome;
  }
  outcome.StartTextMissing = startText_.open;
  // The end text is searched only once the window's start is known.
  outcome.EndTextMissing = endText_.open;
  outcome.StartPosBeyondEnd = checkPos_ && seen_ < static_cast<std::uint64_t>(options_.StartPos);
  return outcome;
}

static_assert(engine::TextStage<WindowStage>);

}  // namespace scrub
