// One pattern over a stream (PatternStage.h). Small pieces step a prefix automaton byte by byte;
// long ones are searched with the Matcher, and a piece where the pattern occurs is copied into
// the stage's buffer with its replacements made on the way, block by block. A piece where it
// does not occur is handed on as it is, with no copy.
#include "engine/PatternStage.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/Search.h"

namespace engine {

PatternStage::PatternStage(std::string_view from, std::string_view to, const ByteTable* fold)
    : from_(from), to_(to), fold_(fold), compared_(from) {
  assert(!from.empty() && from.find('\0') == std::string_view::npos);
  if (fold_)
    for (char& c : compared_) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
  border_.assign(compared_.size(), 0);
  for (std::size_t i = 1, k = 0; i < compared_.size(); ++i) {
    while (k > 0 && compared_[i] != compared_[k]) k = border_[k - 1];
    if (compared_[i] == compared_[k]) ++k;
    border_[i] = k;
  }
}

void PatternStage::Take(std::string_view piece, Piece& out, bool absent) {
  [[maybe_unused]] const std::size_t given = Held().size() + piece.size();
  [[maybe_unused]] const std::size_t madeBefore = counters_.replacements;
  if (piece.size() < std::max(policy::kSearchedPiece, from_.size())) {
    ++counters_.piecesStepped;
    StepThrough(piece, out);
  } else if (dead_ < held_.size()) {
    // A beginning of a match from before goes in front, to be searched again with the piece:
    // it is shorter than the pattern, and this happens only where a piece ended inside one.
    joined_.assign(held_, dead_);
    joined_.append(piece);
    held_.clear();
    dead_ = matched_ = 0;
    Search(joined_, out, absent);
  } else {
    Search(piece, out, absent);
  }
  CheckHeld();
  // What was handed on and what is held are the bytes given, each occurrence replaced.
  [[maybe_unused]] const std::size_t made = counters_.replacements - madeBefore;
  assert(out.bytes.size() + Held().size() + made * from_.size() == given + made * to_.size());
}

void PatternStage::Finish(Piece& out) {
  out.Make().assign(held_, dead_);
  out.Made();
  held_.clear();
  dead_ = matched_ = 0;
}

std::size_t PatternStage::Step(std::size_t state, unsigned char c) const {
  const char folded = static_cast<char>(fold_ ? (*fold_)[c] : c);
  while (state > 0 && compared_[state] != folded) state = border_[state - 1];
  return compared_[state] == folded ? state + 1 : state;
}

// The live part of held_ is the beginning of a match kept from before (already stepped); the
// piece's bytes join it.
void PatternStage::StepThrough(std::string_view piece, Piece& out) {
  std::string& made = out.Make();
  const std::size_t length = from_.size();
  std::size_t read = dead_;
  const std::size_t start = held_.size();
  held_.append(piece);
  for (std::size_t i = start; i < held_.size(); ++i) {
    matched_ = Step(matched_, static_cast<unsigned char>(held_[i]));
    if (matched_ == length) {
      made.append(held_, read, i + 1 - length - read);
      made.append(to_);
      read = i + 1;
      matched_ = 0;
      ++counters_.replacements;
    }
  }
  const std::size_t kept = held_.size() - matched_;
  made.append(held_, read, kept - read);
  Release(kept);
  out.Made();
}

void PatternStage::Search(std::string_view text, Piece& out, bool absent) {
  const std::size_t length = from_.size();
  std::optional<Matcher> matcher;
  std::size_t at = std::string_view::npos;
  if (!absent) {
    ++counters_.piecesSearched;
    matcher.emplace(text, from_, fold_);
    at = matcher->Next(0);
  }
  std::size_t read = 0;
  if (at == std::string_view::npos) {
    // Nothing to replace: the text as it is, less a beginning of a match at its end.
    matched_ = MatchAtEnd(text, 0);
    out.bytes = text.substr(0, text.size() - matched_);
  } else {
    // The bytes before the first match, then the block scan replacing as it copies, then the
    // search over the last few blocks; the buffer mostly has the room from the piece before.
    std::string& made = out.buffer;
    if (made.size() < text.size() + policy::kCopyRoomSlack)
      made.resize(text.size() + text.size() / policy::kCopyRoomDivisor + policy::kCopyRoomSlack);
    std::copy(text.data(), text.data() + at, made.data());
    const Matcher::Copied copied =
        matcher->ReplaceByBlocks(at, to_, made, at, &counters_.replacements);
    ++(copied.read != at ? counters_.blockCopies : counters_.copiesLeftToSearch);
    read = copied.read;
    made.resize(copied.write);
    for (at = matcher->Next(read); at != std::string_view::npos; at = matcher->Next(read)) {
      made.append(text, read, at - read);
      made.append(to_);
      read = at + length;
      ++counters_.replacements;
    }
    matched_ = MatchAtEnd(text, read);
    made.append(text, read, text.size() - matched_ - read);
    out.Made();
  }
  if (matcher) {
    counters_.bytesComparedInVain += matcher->ComparedInVain();
    counters_.twoWayHandOvers += matcher->HandedOver();
  }
  held_.assign(text.substr(text.size() - matched_));
  dead_ = 0;
}

// No match ends in s: what may begin one lies within its last length - 1 bytes, from `from` on.
std::size_t PatternStage::MatchAtEnd(std::string_view s, std::size_t from) const {
  std::size_t matched = 0;
  for (std::size_t i = std::max(from, s.size() - std::min(s.size(), from_.size() - 1));
       i < s.size(); ++i)
    matched = Step(matched, static_cast<unsigned char>(s[i]));
  return matched;
}

void PatternStage::Release(std::size_t upTo) {
  dead_ = upTo;
  if (dead_ >= held_.size() - dead_) {
    held_.erase(0, dead_);
    dead_ = 0;
  }
}

void PatternStage::CheckHeld() const {
#ifndef NDEBUG
  // Bytes passed on are dropped once they outweigh the live rest (Release).
  assert(dead_ == 0 || dead_ < held_.size() - dead_);
  // Fewer bytes than the pattern, and the very ones a match would begin with.
  assert(held_.size() - dead_ == matched_ && matched_ < compared_.size());
  for (std::size_t k = 0; k < matched_; ++k) {
    const auto c = static_cast<unsigned char>(held_[dead_ + k]);
    assert(static_cast<char>(fold_ ? (*fold_)[c] : c) == compared_[k]);
  }
#endif
}

static_assert(TextStage<PatternStage>);

}  // namespace engine
