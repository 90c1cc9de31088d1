// The group's scan (GroupStage.h): blocks of the piece through the group filter of the
// instruction set in force, the last few bytes and the bytes around a piece's start one by one.
#include "engine/GroupStage.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "Kernels.h"
#include "engine/Search.h"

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
  // n bytes from bytes, which may be read up to readable: short runs are copied as two fixed
  // halves, which the compiler makes two vector moves, with no call.
  void Put(const char* bytes, std::size_t n, const char* readable) {
    assert(making_);
    std::string& buffer = piece_.buffer;
    if (written_ + n + kShortRun > buffer.size())
      buffer.resize(std::max(2 * buffer.size(), written_ + n + kShortRun));
    char* to = buffer.data() + written_;
    if (n <= kShortRun && bytes + kShortRun <= readable) {
      std::memcpy(to, bytes, kShortRun / 2);
      std::memcpy(to + kShortRun / 2, bytes + kShortRun / 2, kShortRun / 2);
    } else {
      std::memcpy(to, bytes, n);
    }
    written_ += n;
  }
  static constexpr std::size_t kShortRun = policy::kShortCopy;

  // For a scan that writes into the buffer itself: the buffer, and how much of it is written.
  std::string& Buffer() { return piece_.buffer; }
  std::size_t Written() const { return written_; }
  void SetWritten(std::size_t written) {
    assert(making_ && written <= piece_.buffer.size());
    written_ = written;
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

bool GroupStage::NeedsHighByte(unsigned char compared) const {
  if (compared < 0x80) return false;
  if (!fold_) return true;
  for (int b = 0; b < 0x80; ++b)
    if ((*fold_)[b] == compared) return false;
  return true;
}

bool GroupStage::HoldsHighByte(std::string_view bytes) {
  return detail::ActiveKernels().findEitherOrHigh(bytes.data(), bytes.size(), 0, 0x80, 0x80) <
         bytes.size();
}

GroupStage::GroupStage(std::span<const Replacement> pairs, const ByteTable* fold) : fold_(fold) {
  assert(pairs.size() >= 2 && pairs.size() <= policy::kGroupMembersAtMost);
  static_assert(policy::kGroupMembersAtMost <= 64, "one bit a member");
  auto FittingBytesOf = [&](unsigned char c) {
    Fitting fitting;
    if (!fold_) {
      fitting.bytes[fitting.count++] = c;
      return fitting;
    }
    for (int b = 0; b < 256; ++b) {
      if ((*fold_)[b] != c) continue;
      if (fitting.count == kFittingAtMost) {
        fitting.many = true;
        break;
      }
      fitting.bytes[fitting.count++] = static_cast<unsigned char>(b);
    }
    return fitting;
  };
  for (const Replacement& pair : pairs) {
    assert(!pair.from.empty() && pair.from.find('\0') == std::string_view::npos);
    Member member{std::string(pair.from), std::string(pair.from), std::string(pair.to), 0, 0, {}, {}};
    if (fold_)
      for (char& c : member.compared) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
    // The replacement is read a short run past its end (Output::Put).
    member.to.reserve(member.to.size() + policy::kShortCopy);
    const std::size_t head = std::min<std::size_t>(8, member.compared.size());
    std::memcpy(&member.head, member.compared.data(), head);
    member.headMask = head == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * head)) - 1;
    const std::size_t m = members_.size();
    all_ |= std::uint64_t{1} << m;
    if (std::any_of(member.compared.begin(), member.compared.end(), [&](char c) {
          return NeedsHighByte(static_cast<unsigned char>(c));
        }))
      needsHighByte_ |= std::uint64_t{1} << m;
    for (std::size_t k = 0; k < 3 && k < member.compared.size(); ++k)
      member.fitting[k] = FittingBytesOf(static_cast<unsigned char>(member.compared[k]));
    member.lastFitting = FittingBytesOf(static_cast<unsigned char>(member.compared.back()));
    if (member.fitting[0].many) {
      for (int b = 0; b < 256; ++b)
        if ((*fold_)[b] == static_cast<unsigned char>(member.compared[0]))
          tables_->beginsWith[b] |= std::uint64_t{1} << m;
    } else {
      for (const unsigned char b : member.fitting[0]) tables_->beginsWith[b] |= std::uint64_t{1} << m;
    }
    blocksFit_ = blocksFit_ && member.fitting[0].count <= 2 && !member.fitting[0].many &&
                 member.lastFitting.count <= 2 && !member.lastFitting.many;
    for (const Fitting& fitting : member.fitting) bucketsFit_ = bucketsFit_ && !fitting.many;
    longest_ = std::max(longest_, member.from.size());
    growth_ = std::max(growth_, (member.to.size() + member.from.size() - 1) / member.from.size());
    longestTo_ = std::max(longestTo_, member.to.size());
    members_.push_back(std::move(member));
  }
  // The block copy reads whole blocks past each pattern's and replacement's end: all of them in
  // one string, each followed by that many bytes.
  std::vector<std::size_t> at;
  for (const Member& member : members_)
    for (const std::string* text : {&member.compared, &member.to}) {
      at.push_back(padded_.storage.size());
      padded_.storage.append(*text).append(policy::kBlockReadPast, '\0');
    }
  for (std::size_t m = 0; m < members_.size(); ++m) {
    padded_.compared.push_back(padded_.storage.data() + at[2 * m]);
    padded_.to.push_back(padded_.storage.data() + at[2 * m + 1]);
    padded_.lengths.push_back(members_[m].compared.size());
    padded_.toLengths.push_back(members_[m].to.size());
  }
}

// The filters compare with the members that may occur only: each one costs its comparisons in
// every block. They are made when a piece long enough for the block scans first needs them.
void GroupStage::LookFor(std::uint64_t present) {
  if (present == lookedFor_ && prepared_) return;
  prepared_ = true;
  lookedFor_ = present;
  filtersMade_ = false;
  // The blocks stop short of the last longest_ - 1 bytes, where a beginning of any member,
  // looked for or not, may have to wait for the next piece.
  reach_ = longest_ - 1;
}

void GroupStage::MakeFilters() {
  filtersMade_ = true;
  first0_.clear(), first1_.clear(), last0_.clear(), last1_.clear(), lastOffset_.clear();
  SortIntoBuckets();
  if (!blocksFit_) return;
  for (std::size_t m = 0; m < members_.size(); ++m) {
    if (!(lookedFor_ >> m & 1)) continue;
    const Member& member = members_[m];
    // One fitting byte stands for both where bytes compare exactly.
    const Fitting& first = member.fitting[0];
    const Fitting& last = member.lastFitting;
    first0_.push_back(first.bytes[0]), first1_.push_back(first.bytes[first.count - 1]);
    last0_.push_back(last.bytes[0]), last1_.push_back(last.bytes[last.count - 1]);
    lastOffset_.push_back(member.compared.size() - 1);
  }
}

bool GroupStage::Fits(const char* at, const std::string& compared, std::size_t length) const {
  if (!fold_) return std::memcmp(at, compared.data(), length) == 0;
  for (std::size_t k = 0; k < length; ++k)
    if ((*fold_)[static_cast<unsigned char>(at[k])] != static_cast<unsigned char>(compared[k]))
      return false;
  return true;
}

int GroupStage::WholeMemberAt(const char* text, std::size_t size, std::size_t pos,
                              std::uint64_t among) const {
  for (std::uint64_t c = tables_->beginsWith[static_cast<unsigned char>(text[pos])] & among; c;
       c &= c - 1) {
    const int m = __builtin_ctzll(c);
    const Member& member = members_[static_cast<std::size_t>(m)];
    const std::size_t length = member.compared.size();
    assert(length <= size - pos);
    if (!fold_ && pos + 8 <= size) {
      // Eight bytes at once: the whole of most patterns.
      std::uint64_t bytes;
      std::memcpy(&bytes, text + pos, 8);
      if ((bytes & member.headMask) != member.head) continue;
      if (length <= 8 || std::memcmp(text + pos + 8, member.compared.data() + 8, length - 8) == 0)
        return m;
      continue;
    }
    if (Fits(text + pos, member.compared, length)) return m;
  }
  return -1;
}

int GroupStage::MemberAt(const char* text, std::size_t size, std::size_t pos,
                         bool& waiting) const {
  // No two members can both fit at one place: one would begin the other. A member the piece
  // cannot hold may still begin at its end, to be completed by the next piece.
  for (std::uint64_t c = tables_->beginsWith[static_cast<unsigned char>(text[pos])]; c; c &= c - 1) {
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

// Eight buckets: where more members are looked for, the longest share them two by two, as a
// long pattern's three first bytes rarely fit by chance.
void GroupStage::SortIntoBuckets() {
  tables_->buckets = {};
  std::array<std::uint64_t, 8> bucketMembers{};
  std::vector<std::size_t> order;
  for (std::size_t m = 0; m < members_.size(); ++m)
    if (lookedFor_ >> m & 1) order.push_back(m);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return members_[a].compared.size() > members_[b].compared.size();
  });
  constexpr std::size_t kBuckets = 8;
  const std::size_t sharing = order.size() > kBuckets ? 2 * (order.size() - kBuckets) : 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t bucket = i < sharing ? i / 2 : i - sharing / 2;
    assert(bucket < kBuckets);
    const std::size_t m = order[i];
    bucketMembers[bucket] |= std::uint64_t{1} << m;
    const auto bit = static_cast<unsigned char>(1u << bucket);
    const Member& member = members_[m];
    for (std::size_t k = 0; k < 3; ++k) {
      // Past the end of a short pattern every byte fits: every low and every high half.
      if (k >= member.compared.size()) {
        for (std::size_t i = 0; i < 32; ++i) tables_->buckets.low[k][i] |= bit, tables_->buckets.high[k][i] |= bit;
        continue;
      }
      for (const unsigned char b : member.fitting[k])
        for (int half = 0; half < 2; ++half) {
          tables_->buckets.low[k][16 * half + (b & 15)] |= bit;
          tables_->buckets.high[k][16 * half + (b >> 4)] |= bit;
        }
    }
  }
  std::array<std::uint64_t, 256>& inBuckets = tables_->inBuckets;
  inBuckets[0] = 0;
  for (std::size_t set = 1; set < inBuckets.size(); ++set)
    inBuckets[set] = inBuckets[set & (set - 1)] |
                     bucketMembers[static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(set)))];
}

std::size_t GroupStage::Scan(const char* text, std::size_t size, std::size_t pos,
                             std::size_t limit, std::size_t& read, Output& out, bool& waiting) {
  waiting = false;
  auto make = [&](std::size_t at, int m) {
    const Member& member = members_[static_cast<std::size_t>(m)];
    if (!out.Making())
      out.StartMaking(size + size / policy::kCopyRoomDivisor + 2 * policy::kShortCopy);
    out.Put(text + read, at - read, text + size);
    out.Put(member.to.data(), member.to.size(), member.to.data() + member.to.capacity());
    read = at + member.from.size();
    ++counters_.replacements;
  };
  // Where no member may occur in the piece, only a beginning of one at its end is looked for.
  if (limit == size && lookedFor_ == 0) pos = std::max(pos, size - std::min(size, longest_ - 1));
  const detail::Kernels& kernels = detail::ActiveKernels();
  // A piece too short for a block past the longest pattern is scanned byte by byte.
  const bool blocks = limit == size && size > reach_ + 2 * policy::kBlockReadPast;
  if (blocks && !filtersMade_) MakeFilters();
  if (limit == size && lookedFor_ != 0 && (lookedFor_ & (lookedFor_ - 1)) == 0) {
    // One member alone may occur: the one-pattern search, which compares less per block.
    read = SearchOne(static_cast<std::size_t>(__builtin_ctzll(lookedFor_)), text, size, pos, read,
                     out);
    // What is left: a beginning of a member at the end.
    pos = std::max(read, size - std::min(size, longest_ - 1));
  } else if (blocks && lookedFor_ != 0 && bucketsFit_ && kernels.findBucketsBlock) {
    alignas(32) unsigned char fitting[32];
    for (;;) {
      const detail::FittingBlock block = kernels.findBucketsBlock(
          text, size, pos, std::max<std::size_t>(reach_, 2), tables_->buckets, fitting);
      if (block.mask == 0) {
        pos = std::max(read, block.at);
        break;
      }
      for (std::uint32_t mask = block.mask; mask; mask &= mask - 1) {
        const auto k = static_cast<std::size_t>(__builtin_ctz(mask));
        const std::size_t at = block.at + k;
        if (at < read) continue;  // within a match just made
        const int m = WholeMemberAt(text, size, at, tables_->inBuckets[fitting[k]] & lookedFor_);
        if (m < 0) {
          ++counters_.bytesComparedInVain;
          continue;
        }
        make(at, m);
        if (kernels.replaceGroup && longestTo_ <= policy::kLongestBlockCopied) {
          // From the first match on, the block copy replaces as it scans.
          read = ReplaceByBlocks(text, size, read, out, kernels);
          pos = read;
          goto tail;
        }
      }
      pos = std::max(read, block.at + block.width);
    }
  } else if (blocks && !first0_.empty()) {
    const detail::GroupFilter filter{first0_.size(), first0_.data(), first1_.data(),
                                     last0_.data(),  last1_.data(),  lastOffset_.data(),
                                     reach_,         fold_ != nullptr};
    for (;;) {
      const detail::FittingBlock block = kernels.findGroupFittingBlock(text, size, pos, filter);
      if (block.mask == 0) {
        pos = std::max(read, block.at);
        break;
      }
      for (std::uint32_t mask = block.mask; mask; mask &= mask - 1) {
        const std::size_t at = block.at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (at < read) continue;  // within a match just made
        const int m = WholeMemberAt(text, size, at, lookedFor_);
        if (m >= 0)
          make(at, m);
        else
          ++counters_.bytesComparedInVain;
      }
      pos = std::max(read, block.at + block.width);
    }
  }
tail:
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

std::size_t GroupStage::SearchOne(std::size_t m, const char* text, std::size_t size,
                                  std::size_t from, std::size_t read, Output& out) {
  const Member& member = members_[m];
  Matcher matcher(std::string_view(text, size), member.from, fold_);
  ++counters_.piecesSearched;
  std::size_t at = matcher.Next(from);
  if (at != std::string_view::npos) {
    if (!out.Making())
      out.StartMaking(size + size / policy::kCopyRoomDivisor + 2 * policy::kShortCopy);
    out.Put(text + read, at - read, text + size);
    // The block copy from the first match on, then the search over the last few blocks.
    std::string& buffer = out.Buffer();
    const Matcher::Copied copied = matcher.ReplaceByBlocks(at, member.to, buffer, out.Written(),
                                                           &counters_.replacements);
    ++(copied.read != at ? counters_.blockCopies : counters_.copiesLeftToSearch);
    out.SetWritten(copied.write);
    read = copied.read;
    for (at = matcher.Next(read); at != std::string_view::npos; at = matcher.Next(read)) {
      out.Put(text + read, at - read, text + size);
      out.Put(member.to.data(), member.to.size(), member.to.data() + member.to.capacity());
      read = at + member.from.size();
      ++counters_.replacements;
    }
  }
  counters_.bytesComparedInVain += matcher.ComparedInVain();
  counters_.twoWayHandOvers += matcher.HandedOver();
  return read;
}

std::size_t GroupStage::ReplaceByBlocks(const char* text, std::size_t size, std::size_t read,
                                        Output& out, const detail::Kernels& kernels) {
  detail::GroupJob job{text,
                       size,
                       &tables_->buckets,
                       tables_->inBuckets.data(),
                       tables_->beginsWith.data(),
                       lookedFor_,
                       padded_.compared.data(),
                       padded_.lengths.data(),
                       padded_.to.data(),
                       padded_.toLengths.data(),
                       longest_,
                       longestTo_,
                       fold_ ? fold_->data() : nullptr,
                       nullptr,
                       0,
                       &counters_.bytesComparedInVain,
                       &counters_.replacements};
  std::string& buffer = out.Buffer();
  std::size_t write = out.Written();
  ++counters_.blockCopies;
  for (;;) {
    job.out = buffer.data();
    job.outSize = buffer.size();
    const detail::ReplaceProgress done = kernels.replaceGroup(job, read, write);
    assert(done.read >= read && done.write >= write && done.write <= buffer.size());
    read = done.read;
    write = done.write;
    if (!done.room) break;
    buffer.resize(std::max(2 * buffer.size(),
                           write + policy::kCopyRoomSlack +
                               policy::kCopiesPerGrowth * (longestTo_ + policy::kStoresPerCopy)));
  }
  out.SetWritten(write);
  return read;
}

void GroupStage::Take(std::string_view piece, Piece& out, std::uint64_t present) {
  // A spelling with a character of several bytes (UTF-8's dotless i) is rare where most texts
  // are ASCII: one quick look spares its candidates, which the other spellings of its pair
  // would otherwise share, in every piece that holds no byte from 0x80 on.
  if ((present & needsHighByte_) != 0 && !HoldsHighByte(held_) && !HoldsHighByte(piece))
    present &= ~needsHighByte_;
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
    output.StartMaking(joined_.size() + piece.size() + piece.size() / policy::kCopyRoomDivisor +
                       2 * policy::kShortCopy);
    std::size_t joinedRead = 0;
    const std::size_t stop = Scan(joined_.data(), joined_.size(), 0,
                                  whole ? joined_.size() : held_.size(), joinedRead, output,
                                  waiting);
    if (whole) {
      const std::size_t end = waiting ? stop : joined_.size();
      output.Put(joined_.data() + joinedRead, end - joinedRead, joined_.data() + joined_.size());
      held_.assign(joined_, end);
      output.End(piece, 0);
      CheckHeld();
      return;
    }
    if (joinedRead < held_.size())
      output.Put(joined_.data() + joinedRead, held_.size() - joinedRead,
                 joined_.data() + joined_.size());
    read = std::max(joinedRead, held_.size()) - held_.size();
    pos = stop - held_.size();
    held_.clear();
  }
  const std::size_t stop = Scan(piece.data(), piece.size(), pos, piece.size(), read, output,
                                waiting);
  const std::size_t end = waiting ? stop : piece.size();
  if (output.Making()) output.Put(piece.data() + read, end - read, piece.data() + piece.size());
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
