// The group's scan (GroupStage.h): blocks of the piece through the group filter of the
// instruction set in force, the last few bytes and the bytes around a piece's start one by one.
#include "engine/GroupStage.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "FittingBytes.h"
#include "Kernels.h"

namespace engine {

// What the scan gives: while it has replaced nothing, the piece's own bytes from its start,
// handed on as a view with no copy; from the first replacement on, bytes made in the buffer.
class GroupStage::Output {
 public:
  explicit Output(Piece& piece) : piece_(piece) {}

  bool Making() const { return making_; }
  // From here on the output is made, with room for about this many bytes.
  void StartMaking(std::size_t expected) {
    assert(!making_);
    making_ = true;
    if (piece_.buffer.size() < expected) piece_.buffer.resize(expected);
  }
  void Put(const char* bytes, std::size_t n) {
    assert(making_);
    std::string& buffer = piece_.buffer;
    if (written_ + n > buffer.size()) buffer.resize(std::max(2 * buffer.size(), written_ + n));
    std::memcpy(buffer.data() + written_, bytes, n);
    written_ += n;
  }
  // The output is text[0, end) where nothing was made, else what was made.
  void End(std::string_view text, std::size_t end) {
    if (!making_) {
      piece_.bytes = text.substr(0, end);
      return;
    }
    piece_.buffer.resize(written_);
    piece_.Made();
  }

 private:
  Piece& piece_;
  bool making_ = false;
  std::size_t written_ = 0;
};

GroupStage::GroupStage(std::span<const Replacement> pairs, const ByteTable* fold) : fold_(fold) {
  assert(pairs.size() >= 2 && pairs.size() <= policy::kGroupMembersAtMost);
  static_assert(policy::kGroupMembersAtMost <= 64, "one bit a member");
  for (const Replacement& pair : pairs) {
    assert(!pair.from.empty() && pair.from.find('\0') == std::string_view::npos);
    Member member{std::string(pair.from), std::string(pair.from), std::string(pair.to)};
    if (fold_)
      for (char& c : member.compared) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
    const std::size_t m = members_.size();
    all_ |= std::uint64_t{1} << m;
    for (int b = 0; b < 256; ++b)
      if ((fold_ ? (*fold_)[b] : b) == static_cast<unsigned char>(member.compared[0]))
        beginsWith_[b] |= std::uint64_t{1} << m;
    unsigned char bytes[2];
    blocksFit_ = blocksFit_ &&
                 detail::FittingBytes(fold_, static_cast<unsigned char>(member.compared.front()), bytes) &&
                 detail::FittingBytes(fold_, static_cast<unsigned char>(member.compared.back()), bytes);
    longest_ = std::max(longest_, member.from.size());
    growth_ = std::max(growth_, (member.to.size() + member.from.size() - 1) / member.from.size());
    members_.push_back(std::move(member));
  }
}

// The filter compares with the members that may occur only: each one costs its comparisons in
// every block.
void GroupStage::LookFor(std::uint64_t present) {
  if (present == lookedFor_ && prepared_) return;
  prepared_ = true;
  lookedFor_ = present;
  first0_.clear(), first1_.clear(), last0_.clear(), last1_.clear(), lastOffset_.clear();
  // The blocks stop short of the last longest_ - 1 bytes, where a beginning of any member,
  // looked for or not, may have to wait for the next piece.
  reach_ = longest_ - 1;
  if (!blocksFit_) return;
  for (std::size_t m = 0; m < members_.size(); ++m) {
    if (!(present >> m & 1)) continue;
    const std::string& compared = members_[m].compared;
    unsigned char first[2], last[2];
    detail::FittingBytes(fold_, static_cast<unsigned char>(compared.front()), first);
    detail::FittingBytes(fold_, static_cast<unsigned char>(compared.back()), last);
    first0_.push_back(first[0]), first1_.push_back(first[1]);
    last0_.push_back(last[0]), last1_.push_back(last[1]);
    lastOffset_.push_back(compared.size() - 1);
  }
}

bool GroupStage::Fits(const char* at, const std::string& compared, std::size_t length) const {
  if (!fold_) return std::memcmp(at, compared.data(), length) == 0;
  for (std::size_t k = 0; k < length; ++k)
    if ((*fold_)[static_cast<unsigned char>(at[k])] != static_cast<unsigned char>(compared[k]))
      return false;
  return true;
}

int GroupStage::MemberAt(const char* text, std::size_t size, std::size_t pos,
                         bool& waiting) const {
  // No two members can both fit at one place: one would begin the other. A member the piece
  // cannot hold may still begin at its end, to be completed by the next piece.
  for (std::uint64_t c = beginsWith_[static_cast<unsigned char>(text[pos])]; c; c &= c - 1) {
    const int m = __builtin_ctzll(c);
    const std::string& compared = members_[static_cast<std::size_t>(m)].compared;
    if (compared.size() <= size - pos) {
      if ((lookedFor_ >> m & 1) && Fits(text + pos, compared, compared.size())) return m;
    } else if (Fits(text + pos, compared, size - pos)) {
      waiting = true;
      return -1;
    }
  }
  return -1;
}

std::size_t GroupStage::Scan(const char* text, std::size_t size, std::size_t pos,
                             std::size_t limit, std::size_t& read, Output& out, bool& waiting) {
  waiting = false;
  auto make = [&](std::size_t at, int m) {
    const Member& member = members_[static_cast<std::size_t>(m)];
    if (!out.Making())
      out.StartMaking(size + size / policy::kCopyRoomDivisor + policy::kCopyRoomSlack);
    out.Put(text + read, at - read);
    out.Put(member.to.data(), member.to.size());
    read = at + member.from.size();
    ++counters_.replacements;
  };
  // Where no member may occur in the piece, only a beginning of one at its end is looked for.
  if (limit == size && lookedFor_ == 0) pos = std::max(pos, size - std::min(size, longest_ - 1));
  if (limit == size && !first0_.empty()) {
    const detail::GroupFilter filter{first0_.size(), first0_.data(), first1_.data(),
                                     last0_.data(),  last1_.data(),  lastOffset_.data(),
                                     reach_,         fold_ != nullptr};
    const detail::Kernels& kernels = detail::ActiveKernels();
    for (;;) {
      const detail::FittingBlock block = kernels.findGroupFittingBlock(text, size, pos, filter);
      if (block.mask == 0) {
        pos = std::max(read, block.at);
        break;
      }
      for (std::uint32_t mask = block.mask; mask; mask &= mask - 1) {
        const std::size_t at = block.at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (at < read) continue;  // within a match just made
        bool never = false;       // the whole pattern lies before size here
        const int m = MemberAt(text, size, at, never);
        assert(!never);
        if (m >= 0)
          make(at, m);
        else
          ++counters_.bytesComparedInVain;
      }
      pos = std::max(read, block.at + block.width);
    }
  }
  while (pos < limit) {
    const int m = MemberAt(text, size, pos, waiting);
    if (waiting) return pos;
    if (m >= 0) {
      make(pos, m);
      pos = read;
    } else {
      ++pos;
    }
  }
  return pos;
}

void GroupStage::Take(std::string_view piece, Piece& out, std::uint64_t present) {
  LookFor(present & all_);
  ++counters_.groupScans;
  counters_.groupMembersSkipped += static_cast<std::size_t>(
      __builtin_popcountll(all_) - __builtin_popcountll(present & all_));
  [[maybe_unused]] const std::size_t given = held_.size() + piece.size();
  Output output(out);
  std::size_t pos = 0, read = 0;
  bool waiting = false;
  if (!held_.empty()) {
    // What was held begins a pattern: it is tried again with the first bytes of this piece,
    // enough for any match that starts in it; the rest of the piece is scanned in place.
    joined_.assign(held_);
    const std::size_t taken = std::min(piece.size(), longest_);
    joined_.append(piece.data(), taken);
    const bool whole = taken == piece.size();
    output.StartMaking(joined_.size() + piece.size() + policy::kCopyRoomSlack);
    std::size_t joinedRead = 0;
    const std::size_t stop = Scan(joined_.data(), joined_.size(), 0,
                                  whole ? joined_.size() : held_.size(), joinedRead, output,
                                  waiting);
    if (whole) {
      const std::size_t end = waiting ? stop : joined_.size();
      output.Put(joined_.data() + joinedRead, end - joinedRead);
      held_.assign(joined_, end);
      output.End(piece, 0);
      CheckHeld();
      return;
    }
    if (joinedRead < held_.size()) output.Put(joined_.data() + joinedRead, held_.size() - joinedRead);
    read = std::max(joinedRead, held_.size()) - held_.size();
    pos = stop - held_.size();
    held_.clear();
  }
  const std::size_t stop = Scan(piece.data(), piece.size(), pos, piece.size(), read, output,
                                waiting);
  const std::size_t end = waiting ? stop : piece.size();
  if (output.Making()) output.Put(piece.data() + read, end - read);
  output.End(piece, end);
  held_.assign(piece.substr(end));
  CheckHeld();
  // A byte given becomes at most growth_ bytes; what is held was given.
  assert(out.bytes.size() <= given * growth_);
}

void GroupStage::Finish(Piece& out) {
  // What is held is shorter than the pattern it begins, and no other pattern of the group can
  // lie within it: it passes as it is.
  out.Make().assign(held_);
  out.Made();
  held_.clear();
}

void GroupStage::CheckHeld() const {
#ifndef NDEBUG
  assert(held_.size() < longest_ || held_.empty());
  if (held_.empty()) return;
  bool begins = false;
  for (const Member& member : members_)
    begins = begins || (held_.size() < member.compared.size() &&
                        Fits(held_.data(), member.compared, held_.size()));
  assert(begins);
#endif
}

static_assert(TextStage<GroupStage>);

}  // namespace engine
