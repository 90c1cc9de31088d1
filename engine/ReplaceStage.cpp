// Replacing one pattern over a stream, where a match has the pattern's length in bytes: bytes
// compare exactly, or through a folding table. Small pieces step a prefix automaton byte by byte;
// long ones are searched with the Matcher, so every byte costs constant time either way.
#include "engine/ReplaceStage.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "ByteRuns.h"
#include "Nul.h"
#include "engine/Search.h"

namespace engine {

using detail::FindNul;
using detail::npos;

ReplaceStage::ReplaceStage(std::string_view from, std::string_view to,
                           const CaseFolding* ignoringCase)
    : from_(from),
      to_(to),
      folding_(ignoringCase && !ignoringCase->OneBytePerCharacter() ? ignoringCase : nullptr),
      fold_(ignoringCase && ignoringCase->OneBytePerCharacter() ? &ignoringCase->UpperTable()
                                                                 : nullptr),
      inert_(from.empty() || from.find('\0') != npos) {
  if (inert_) return;
  if (folding_) {
    for (std::size_t i = 0; i < from_.size();) {
      const std::size_t length = folding_->CharLength(from_, i);
      patternChars_.push_back(folding_->UpperChar(from_, i, length));
      i += length;
    }
    return;
  }
  compared_ = from_;
  if (fold_)
    for (char& c : compared_) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
  border_.assign(compared_.size(), 0);
  for (std::size_t i = 1, k = 0; i < compared_.size(); ++i) {
    while (k > 0 && compared_[i] != compared_[k]) k = border_[k - 1];
    if (compared_[i] == compared_[k]) ++k;
    border_[i] = k;
  }
}

void ReplaceStage::Push(std::string_view piece, std::string& out) {
  if (inert_ || nulPassed_) {
    out.append(piece);
    return;
  }
#ifndef NDEBUG
  const std::size_t heldBefore = held_.size() - dead_, outBefore = out.size();
  const std::size_t madeBefore = counters_.replacements;
#endif
  const std::size_t start = held_.size();
  held_.append(piece);
  if (folding_) {
    ++counters_.piecesByCharacter;
    ScanCharacters(start, false, out);
  } else {
    ScanBytes(start, piece.size() >= std::max(policy::kSearchedPiece, from_.size()), out);
  }
  CheckHeld();
#ifndef NDEBUG
  // What was passed on and what is held are the bytes given, each occurrence replaced.
  const std::size_t made = counters_.replacements - madeBefore;
  assert(folding_ || out.size() - outBefore + Held().size() + made * from_.size() ==
                         heldBefore + piece.size() + made * to_.size());
#endif
}

void ReplaceStage::CheckHeld() const {
#ifndef NDEBUG
  // Bytes passed on are dropped once they outweigh the live rest (Release).
  assert(dead_ == 0 || dead_ < held_.size() - dead_);
  if (inert_ || nulPassed_) {
    assert(held_.empty());
    return;
  }
  if (folding_) {
    assert(partialChars_ < patternChars_.size() && partialEnd_ <= held_.size() - dead_);
    return;
  }
  // Fewer bytes than the pattern, and the very ones a match would begin with.
  assert(held_.size() - dead_ == matched_ && matched_ < compared_.size());
  for (std::size_t k = 0; k < matched_; ++k) {
    const auto c = static_cast<unsigned char>(held_[dead_ + k]);
    assert(static_cast<char>(fold_ ? (*fold_)[c] : c) == compared_[k]);
  }
#endif
}

void ReplaceStage::Finish(std::string& out) {
  if (folding_ && !inert_ && !nulPassed_) ScanCharacters(held_.size(), true, out);
  out.append(held_, dead_);
  held_.clear();
  dead_ = matched_ = partialEnd_ = partialChars_ = 0;
  nulPassed_ = false;
}

void ReplaceStage::ScanBytes(std::size_t start, bool longPiece, std::string& out) {
  if (longPiece) {
    ++counters_.piecesSearched;
    SearchHeld(out);
  } else {
    ++counters_.piecesStepped;
    StepThroughHeld(start, out);
  }
}

std::size_t ReplaceStage::Step(std::size_t state, unsigned char c) const {
  const char folded = static_cast<char>(fold_ ? (*fold_)[c] : c);
  while (state > 0 && compared_[state] != folded) state = border_[state - 1];
  return compared_[state] == folded ? state + 1 : state;
}

// The live part of held_ is the partial match kept from before (already stepped) and the new
// bytes from start.
void ReplaceStage::StepThroughHeld(std::size_t start, std::string& out) {
  const std::size_t length = from_.size();
  std::size_t read = dead_;
  for (std::size_t i = start; i < held_.size(); ++i) {
    const auto c = static_cast<unsigned char>(held_[i]);
    if (c == 0) return PassRestAfterNul(read, out);
    matched_ = Step(matched_, c);
    if (matched_ == length) {
      out.append(held_, read, i + 1 - length - read);
      out.append(to_);
      read = i + 1;
      matched_ = 0;
      ++counters_.replacements;
    }
  }
  KeepPartialMatch(read, out);
}

// The kept bytes are fewer than the pattern and the piece is at least as long, so searching them
// again costs no more than the piece itself.
void ReplaceStage::SearchHeld(std::string& out) {
  const std::size_t nul = FindNul(held_, dead_);
  const std::size_t end = nul == npos ? held_.size() : nul;
  const std::size_t length = from_.size();
  const std::size_t base = dead_;
  Matcher matcher(std::string_view(held_.data() + base, end - base), from_, fold_);
  std::size_t read = base;
  for (std::size_t at = matcher.Next(0); at != npos; at = matcher.Next(read - base)) {
    out.append(held_, read, base + at - read);
    out.append(to_);
    read = base + at + length;
    ++counters_.replacements;
  }
  counters_.bytesComparedInVain += matcher.ComparedInVain();
  counters_.twoWayHandOvers += matcher.HandedOver();
  if (nul != npos) return PassRestAfterNul(read, out);
  matched_ = MatchAtEnd(std::string_view(held_.data(), end), read);
  KeepPartialMatch(read, out);
}

// No match ends in s: what may begin one lies within its last length - 1 bytes, from `from` on.
std::size_t ReplaceStage::MatchAtEnd(std::string_view s, std::size_t from) const {
  std::size_t matched = 0;
  for (std::size_t i = std::max(from, s.size() - std::min(s.size(), from_.size() - 1));
       i < s.size(); ++i)
    matched = Step(matched, static_cast<unsigned char>(s[i]));
  return matched;
}

void ReplaceStage::KeepPartialMatch(std::size_t read, std::string& out) {
  const std::size_t kept = held_.size() - matched_;
  out.append(held_, read, kept - read);
  Release(kept);
}

void ReplaceStage::Release(std::size_t upTo) {
  dead_ = upTo;
  if (dead_ >= held_.size() - dead_) {
    held_.erase(0, dead_);
    dead_ = 0;
  }
}

void ReplaceStage::PassRestAfterNul(std::size_t from, std::string& out) {
  out.append(held_, from, npos);
  held_.clear();
  dead_ = matched_ = partialEnd_ = partialChars_ = 0;
  nulPassed_ = true;
  ++counters_.nulStops;
}

ReplaceSequenceStage::ReplaceSequenceStage(std::span<const Replacement> replacements,
                                           const CaseFolding* ignoringCase) {
  if (ignoringCase && ignoringCase->OneBytePerCharacter()) fold_ = &ignoringCase->UpperTable();
  stages_.reserve(replacements.size());
  // The replacement each searching stage makes, to tell which one-byte ones may pass it.
  std::vector<const Replacement*> made;
  for (const Replacement& r : replacements) {
    if (IsByteForByte(r, ignoringCase)) {
      // A one-byte replacement goes back past the stages it does not change, and joins the table
      // it meets there: fewer passes over each piece.
      std::size_t at = stages_.size();
      while (at > 0 && made[at - 1] && MayGoBefore(r, *made[at - 1], fold_)) --at;
      if (at > 0 && !made[at - 1]) {
        ++counters_.pairsJoinedToTables;
        ComposeInto(std::get<ByteRunStage>(stages_[at - 1]).Table(), r, ignoringCase);
        continue;
      }
      ByteTable table = IdentityTable();
      ComposeInto(table, r, ignoringCase);
      stages_.emplace(stages_.begin() + static_cast<std::ptrdiff_t>(at), ByteRunStage(table));
      made.insert(made.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
      continue;
    }
    stages_.emplace_back(std::in_place_type<ReplaceStage>, r.from, r.to, ignoringCase);
    made.push_back(&r);
    putsNul_ = putsNul_ || r.to.find('\0') != std::string_view::npos;
    ++searched_;
  }
}

void ReplaceSequenceStage::Push(std::string_view piece, std::string& out) {
  out.append(Pass(piece));
}

PathCounters ReplaceSequenceStage::Counters() const {
  PathCounters sum = counters_;
  for (const auto& stage : stages_) std::visit([&](const auto& s) { sum += s.Counters(); }, stage);
  return sum;
}

std::vector<ReplaceSequenceStage::StageInfo> ReplaceSequenceStage::Stages() const {
  std::vector<StageInfo> stages;
  for (const auto& stage : stages_) {
    if (const auto* run = std::get_if<ByteRunStage>(&stage)) {
      int changed = 0;
      for (std::size_t b = 0; b < run->Table().size(); ++b) changed += run->Table()[b] != b;
      stages.push_back({true, changed, {}, {}, run->Counters()});
    } else {
      const auto& replace = std::get<ReplaceStage>(stage);
      stages.push_back({false, 0, replace.From(), replace.To(), replace.Counters()});
    }
  }
  return stages;
}

void ReplaceSequenceStage::Finish(std::string& out) {
  // What the stages before let go at the end is each one's last piece, after which it lets go
  // of what it held.
  piece_.clear();
  for (auto& stage : stages_)
    std::visit(
        [&](auto& s) {
          s.PushInPlace(piece_, spare_, false);
          if constexpr (std::is_same_v<std::decay_t<decltype(s)>, ByteRunStage>)
            s.Finish();
          else
            s.Finish(piece_);
        },
        stage);
  out.append(piece_);
}

static_assert(TextStage<ReplaceSequenceStage>);

}  // namespace engine
