// Several pairs of the table made in one scan of a text that arrives in pieces: pairs that may
// share a pass (SharedPass.h) are looked for together, and at each place the one that fits is
// made, which is the one the pairs made one after the other would have made there. The blocks of
// each piece are compared with every pattern's first and last byte at once; only where one fits
// is the rest compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ByteTable.h"
#include "engine/GroupBuckets.h"
#include "engine/Policy.h"
#include "engine/Replace.h"
#include "engine/Stage.h"

namespace engine::detail {
struct Kernels;
}

namespace engine {

class GroupStage {
 public:
  // pairs: two to policy::kGroupMembersAtMost searched pairs, each of which may share a pass
  // with every one before it, or the spellings of one pair (Spellings.h), of which at most one
  // fits at any place. fold: how the patterns compare, one byte a character, or nullptr.
  GroupStage(std::span<const Replacement> pairs, const ByteTable* fold);

  void Take(std::string_view piece, Piece& out) { Take(piece, out, AllMembers()); }
  // The same, where the members whose bit is not in `present` cannot occur in the piece with
  // what the stage holds (the caller followed the bytes): they are not looked for.
  void Take(std::string_view piece, Piece& out, std::uint64_t present);
  void Finish(Piece& out);

  std::size_t Members() const { return members_.size(); }
  std::uint64_t AllMembers() const { return all_; }
  std::string_view Compared(std::size_t m) const { return members_[m].compared; }
  std::string_view From(std::size_t m) const { return members_[m].from; }
  std::string_view To(std::size_t m) const { return members_[m].to; }
  // What waits for the next piece: fewer bytes than the longest pattern, a beginning of one.
  std::string_view Held() const { return held_; }
  // The most bytes one byte of the text can become.
  std::size_t Growth() const { return growth_; }
  const PathCounters& Counters() const { return counters_; }

 private:
  // The bytes of a text that fit one byte of a pattern: one where bytes compare exactly, a few
  // ignoring case. Where more than kFittingAtMost fit, `many` is set, and the scans that take
  // such bytes from their lists are not used.
  static constexpr std::size_t kFittingAtMost = 4;
  struct Fitting {
    std::array<unsigned char, kFittingAtMost> bytes{};
    std::size_t count = 0;
    bool many = false;
    const unsigned char* begin() const { return bytes.data(); }
    const unsigned char* end() const { return bytes.data() + count; }
  };
  struct Member {
    std::string from, compared, to;
    // The first eight bytes of compared (fewer where it is shorter), and which of them count.
    std::uint64_t head, headMask;
    // The bytes of the text that fit each of its first three bytes and its last one.
    std::array<Fitting, 3> fitting;
    Fitting lastFitting;
  };
  class Output;

  void LookFor(std::uint64_t present);
  // The scan of text[0, size) from pos, trying starts before limit; read: what of the text the
  // output has. Returns where it stopped; waiting: there, at the end of the bytes at hand, may
  // begin a match that the next piece completes.
  std::size_t Scan(const char* text, std::size_t size, std::size_t pos, std::size_t limit,
                   std::size_t& read, Output& out, bool& waiting);
  // The member whose pattern lies at text[pos, ...), or -1; waiting where the bytes up to size
  // begin one that is longer.
  int MemberAt(const char* text, std::size_t size, std::size_t pos, bool& waiting) const;
  // The same where the whole of every member lies before size, among those looked for.
  int WholeMemberAt(const char* text, std::size_t size, std::size_t pos,
                    std::uint64_t among) const;
  void SortIntoBuckets();
  void MakeFilters();
  // Where member m alone may occur in text[0, size): the engine's one-pattern search from `from`
  // on, replacing into out. Returns how far the text is in out.
  std::size_t SearchOne(std::size_t m, const char* text, std::size_t size, std::size_t from,
                        std::size_t read, Output& out);
  // From read, the first match made, on: the block copy of the instruction set in force, as far
  // as whole blocks go. Returns how far it read.
  std::size_t ReplaceByBlocks(const char* text, std::size_t size, std::size_t read, Output& out,
                              const detail::Kernels& kernels);
  bool Fits(const char* at, const std::string& compared, std::size_t length) const;
  // Whether only a text byte from 0x80 on fits a byte of a pattern as compared.
  bool NeedsHighByte(unsigned char compared) const;
  static bool HoldsHighByte(std::string_view bytes);
  void CheckHeld() const;

  std::vector<Member> members_;
  const ByteTable* fold_;
  std::uint64_t all_ = 0;
  std::uint64_t needsHighByte_ = 0;  // members only a text with a byte from 0x80 on can hold
  std::size_t longest_ = 0;
  std::size_t growth_ = 1;
  std::size_t longestTo_ = 0;
  // The patterns as compared and the replacements, each with room to be read in whole blocks
  // past its end, for the block copy.
  struct Padded {
    std::string storage;
    std::vector<const char*> compared, to;
    std::vector<std::size_t> lengths, toLengths;
  } padded_;
  // For each byte of the text, the members whose pattern can begin with it.
  // On the heap with the bucket tables, so that a stage of the sequence's list stays small.
  struct Tables {
    std::array<std::uint64_t, 256> beginsWith{};
    // The members looked for in eight buckets by their first three bytes, where the block type
    // can look bytes up in tables (Kernels.h), and for each set of buckets that fit at a place,
    // their members: one look-up a candidate place.
    detail::GroupBuckets buckets{};
    std::array<std::uint64_t, 256> inBuckets{};
  };
  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  // The block filter over the members looked for: their fitting first and last bytes.
  bool blocksFit_ = true;    // every member's ends have at most two fitting bytes each
  bool bucketsFit_ = true;   // every member's first three bytes have a list of fitting bytes
  std::uint64_t lookedFor_ = 0;
  bool prepared_ = false;     // lookedFor_ is set
  bool filtersMade_ = false;  // the block filters are made for lookedFor_
  std::vector<unsigned char> first0_, first1_, last0_, last1_;
  std::vector<std::size_t> lastOffset_;
  std::size_t reach_ = 0;  // the largest lastOffset_

  std::string held_;
  std::string joined_;  // what was held and the first bytes of the next piece
  PathCounters counters_;
};

}  // namespace engine
