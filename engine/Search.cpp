// Finding a pattern in a text: FindBytes over memchr and the Matcher, the Matcher over the block
// scan of the instruction set in force and the Two-Way search.
#include "engine/Search.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "FittingBytes.h"
#include "Kernels.h"
#include "engine/TwoWay.h"

namespace engine {

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || from >= hay.size() || needle.size() > hay.size() - from)
    return std::string_view::npos;
  if (needle.size() == 1) {
    const void* hit = std::memchr(hay.data() + from, needle[0], hay.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data())
               : std::string_view::npos;
  }
  // The block scan, which hands over to the Two-Way search when it compares too much in vain.
  return Matcher(hay, needle, nullptr).Next(from);
}

using detail::FittingBytes;

Matcher::Matcher(std::string_view text, std::string_view pattern, const ByteTable* fold)
    : text_(text.data()), size_(text.size()), pattern_(pattern), fold_(fold) {
  if (pattern_.empty()) return;
  if (fold_)
    for (char& c : pattern_) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
  if (FittingBytes(fold_, static_cast<unsigned char>(pattern_.front()), first_) &&
      FittingBytes(fold_, static_cast<unsigned char>(pattern_.back()), last_))
    blocks_ = &detail::ActiveKernels();
}

bool Matcher::RestMatchesAt(std::size_t at) const {
  assert(at <= size_ && pattern_.size() <= size_ - at);
  if (!fold_) return std::memcmp(text_ + at, pattern_.data(), pattern_.size()) == 0;
  for (std::size_t k = 0; k < pattern_.size(); ++k)
    if ((*fold_)[static_cast<unsigned char>(text_[at + k])] != static_cast<unsigned char>(pattern_[k]))
      return false;
  return true;
}

std::size_t Matcher::NextOneByOne(std::size_t from) const {
  for (std::size_t at = from; at + pattern_.size() <= size_; ++at)
    if (RestMatchesAt(at)) return at;
  return std::string_view::npos;
}

std::size_t Matcher::NextByBlocks(std::size_t from) {
  const std::size_t length = pattern_.size();
  std::size_t at = from;
  for (;;) {
    const detail::FittingBlock block =
        blocks_->findFittingBlock(text_, size_, at, length, first_, last_);
    at = block.at;
    if (block.mask == 0) break;
    for (std::uint32_t mask = block.mask; mask; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (length <= 2 || RestMatchesAt(candidate)) return candidate;
      wastedBytes_ += length;
    }
    at += block.width;
    if (policy::ComparedTooMuchInVain(wastedBytes_, at)) {
      HandOver();
      return NextByTwoWay(at);
    }
  }
  // Fewer positions than a block are left, each compared at most once.
  return NextOneByOne(at);
}

Matcher::Copied Matcher::ReplaceByBlocks(std::size_t from, std::string_view to,
                                         std::string& out, std::size_t write,
                                         std::size_t* replaced) {
  // A long replacement is copied whole either way, and the room the scan keeps for a block's
  // worth of its copies would be large: the caller's search goes on instead.
  if (!blocks_ || twoWay_ || pattern_.empty() || to.size() > policy::kLongestBlockCopied)
    return {from, write};
  // The kernel reads whole blocks past the pattern's and the replacement's ends.
  std::string pattern = pattern_, replacement(to);
  pattern.resize(pattern.size() + policy::kBlockReadPast);
  replacement.resize(replacement.size() + policy::kBlockReadPast);
  unsigned char middle[2];
  std::size_t uncounted = 0;
  if (!FittingBytes(fold_, static_cast<unsigned char>(pattern_[pattern_.size() / 2]), middle))
    return {from, write};
  detail::ReplaceJob job{text_, size_, pattern.data(), pattern_.size(), first_, middle, last_,
                         fold_ ? fold_->data() : nullptr, replacement.data(), to.size(),
                         nullptr, 0, &wastedBytes_, replaced ? replaced : &uncounted};
  for (;;) {
    job.out = out.data();
    job.outSize = out.size();
    const detail::ReplaceProgress done = blocks_->replaceEach(job, from, write);
    assert(done.read >= from && done.read <= size_);
    assert(done.write >= write && done.write <= out.size());
    from = done.read;
    write = done.write;
    if (!done.room) break;
    out.resize(std::max(2 * out.size(),
                        write + policy::kCopyRoomSlack +
                            policy::kCopiesPerGrowth * (to.size() + policy::kStoresPerCopy)));
  }
  if (policy::ComparedTooMuchInVain(wastedBytes_, from)) HandOver();
  return {from, write};
}

void Matcher::HandOver() {
  handedOver_ = true;
  UseTwoWay();
}

void Matcher::UseTwoWay() {
  if (!twoWay_) twoWay_ = std::make_unique<TwoWayPattern>(pattern_, fold_);
}

std::size_t Matcher::NextByTwoWay(std::size_t from) const {
  return twoWay_->Find(std::string_view(text_, size_), from);
}

std::size_t Matcher::Next(std::size_t from) {
  if (pattern_.empty() || from >= size_ || pattern_.size() > size_ - from)
    return std::string_view::npos;
  if (!fold_ && pattern_.size() == 1) return FindBytes(std::string_view(text_, size_), pattern_, from);
  if (blocks_ && !twoWay_) return NextByBlocks(from);
  UseTwoWay();
  return NextByTwoWay(from);
}

Matcher::~Matcher() = default;

}  // namespace engine
