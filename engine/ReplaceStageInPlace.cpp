// The streamed pairs changing each piece with two buffers that change places: a piece where the
// pattern occurs is copied into the other buffer with its replacements made on the way, block by
// block, and a piece where it does not occur is not copied at all; the sequence hands the two
// buffers from stage to stage.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "BytePresence.h"
#include "Nul.h"
#include "engine/ReplaceStage.h"
#include "engine/Search.h"

namespace engine {

using detail::FindNul;
using detail::npos;

void ReplaceStage::PushInPlace(std::string& piece, std::string& spare, bool holdsNoNul,
                               bool patternAbsent) {
  if (inert_ || nulPassed_ || piece.empty()) return;
  if (folding_ || piece.size() < policy::kSearchedPiece) {
    spare.clear();
    Push(piece, spare);
    piece.swap(spare);
    return;
  }
#ifndef NDEBUG
  const std::size_t given = held_.size() - dead_ + piece.size();
  const std::size_t madeBefore = counters_.replacements;
#endif
  if (dead_ < held_.size()) {
    // A partial match from before goes in front, to be searched again with the piece: it is
    // shorter than the pattern, and this happens only where a piece ended inside one.
    piece.insert(0, held_, dead_);
    held_.clear();
    dead_ = matched_ = 0;
  }
  const std::size_t nul = holdsNoNul ? npos : FindNul(piece);
  const std::size_t end = nul == npos ? piece.size() : nul;
  const std::size_t length = from_.size();
  std::optional<Matcher> matcher;
  std::size_t at = npos;
  if (!patternAbsent) {
    ++counters_.piecesSearched;
    matcher.emplace(std::string_view(piece.data(), end), from_, fold_);
    at = matcher->Next(0);
  }
  // No match: only a partial one at the end may have to wait.
  std::size_t read = 0, write = 0;
  if (at != npos) {
    // The bytes before the first match, then the block scan replacing as it copies, then the
    // search over the last few blocks; spare, the piece before, mostly has the room already.
    if (spare.size() < piece.size() + policy::kCopyRoomSlack)
      spare.resize(piece.size() + piece.size() / policy::kCopyRoomDivisor + policy::kCopyRoomSlack);
    std::memcpy(spare.data(), piece.data(), at);
    const Matcher::Copied copied =
        matcher->ReplaceByBlocks(at, to_, spare, at, &counters_.replacements);
    ++(copied.read != at ? counters_.blockCopies : counters_.copiesLeftToSearch);
    read = copied.read;
    spare.resize(copied.write);
    for (at = matcher->Next(read); at != npos; at = matcher->Next(read)) {
      spare.append(piece, read, at - read);
      spare.append(to_);
      read = at + length;
      ++counters_.replacements;
    }
    write = spare.size();
    // The rest follows in spare, which becomes the piece.
    spare.append(piece, read, npos);
    piece.swap(spare);
    read = write;
  }
  if (matcher) {
    counters_.bytesComparedInVain += matcher->ComparedInVain();
    counters_.twoWayHandOvers += matcher->HandedOver();
  }
  // piece[write, ...) is to get piece[read, ...), less a partial match at the end of the text.
  std::size_t rest = piece.size() - read;
  if (nul == npos) {
    matched_ = MatchAtEnd(piece, read);
    held_.assign(piece, piece.size() - matched_, matched_);
    rest -= matched_;
  } else {
    nulPassed_ = true;
    ++counters_.nulStops;
  }
  if (write != read) std::memmove(piece.data() + write, piece.data() + read, rest);
  piece.resize(write + rest);
  CheckHeld();
#ifndef NDEBUG
  // The piece handed on and what is held are the bytes given, each occurrence replaced.
  const std::size_t made = counters_.replacements - madeBefore;
  assert(piece.size() + Held().size() + made * from_.size() == given + made * to_.size());
#endif
}

void ByteRunStage::PushInPlace(std::string& piece, std::string&, bool holdsNoNul) {
  if (nulPassed_ || piece.empty()) return;
  const std::size_t nul = holdsNoNul ? npos : FindNul(piece);
  if (nul != npos) {
    nulPassed_ = true;
    ++counters_.nulStops;
  }
  ++counters_.tablePasses;
  counters_.tablePassesByBlocks +=
      ApplyByteTable(piece.data(), nul != npos ? nul : piece.size(), table_);
}

std::string_view ReplaceSequenceStage::Pass(std::string_view piece) {
  // The piece is looked at for a NUL once here, not once by every stage.
  const bool holdsNoNul =
      !putsNul_ && (piece.empty() || !std::memchr(piece.data(), '\0', piece.size()));
  piece_.assign(piece);
  // Following the bytes costs about a pass over the piece; it pays off where many patterns are
  // searched, as earlier pairs take away bytes that later patterns need.
  std::optional<BytePresence> presence;
  if (holdsNoNul && searched_ >= policy::kPatternsWorthFollowing) {
    presence.emplace(piece_, fold_);
    ++counters_.piecesFollowed;
  }
  for (auto& stage : stages_) {
    if (auto* run = std::get_if<ByteRunStage>(&stage)) {
      run->PushInPlace(piece_, spare_, holdsNoNul);
      if (presence) presence->AfterTable(run->Table());
      continue;
    }
    auto& replace = std::get<ReplaceStage>(stage);
    bool absent = false;
    if (presence) {
      presence->Add(replace.Held());  // bytes held from the last piece join this one
      absent = replace.ComparesBytes() && !presence->MayHold(replace.Compared());
      counters_.patternsSkipped += absent;
    }
    replace.PushInPlace(piece_, spare_, holdsNoNul, absent);
    if (presence && !absent) presence->Add(replace.To());
  }
  return piece_;
}

}  // namespace engine
