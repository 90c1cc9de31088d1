// The replacement sequence (ReplaceSequence.h): how the pairs become stages, and how a piece
// runs through them, cut where a stage makes more than it takes and ended where a NUL ends the
// text.
#include "engine/ReplaceSequence.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <string>
#include <type_traits>

#include "BytePresence.h"
#include "ByteRuns.h"
#include "Nul.h"
#include "SharedPass.h"
#include "Spellings.h"

namespace engine {

namespace {

// A stage as the pairs are sorted into them, before it is made.
struct Plan {
  enum Kind { Table, Searched, ByCharacter } kind;
  ByteTable table;
  std::vector<Replacement> pairs;
};

bool HoldsNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

ReplaceSequenceStage::ReplaceSequenceStage(std::span<const Replacement> replacements,
                                           const CaseFolding* ignoringCase, bool shareScans) {
  const bool byCharacter = ignoringCase && !ignoringCase->OneBytePerCharacter();
  if (ignoringCase && !byCharacter) fold_ = &ignoringCase->UpperTable();
  if (byCharacter) {
    // ASCII patterns the page lets compare byte by byte go through the byte stages, folded by
    // the page's table for ASCII; bytes from 0x80 on stand for themselves.
    asciiFold_ = std::make_unique<ByteTable>(ignoringCase->UpperTable());
    for (int b = 0x80; b < 256; ++b) (*asciiFold_)[b] = static_cast<std::uint8_t>(b);
    fold_ = asciiFold_.get();
  }
  // The patterns the byte scans look for in place of r's: r's own, or where characters take
  // several bytes, each spelling of an ASCII pattern; none where it goes by character. A pattern
  // of many spellings is a group of its own, which a short text does not pay for.
  std::deque<std::string> spelled;  // the spellings' bytes, until the stages have their own
  auto comparedByBytes = [&](const Replacement& r) -> std::vector<Replacement> {
    if (!byCharacter) return {r};
    std::vector<Replacement> spellings;
    for (std::string& s : SpellingsOf(r.from, *ignoringCase, policy::kGroupMembersAtMost))
      spellings.push_back({spelled.emplace_back(std::move(s)), r.to});
    if (spellings.size() > 1 && !shareScans) return {};
    return spellings;
  };
  std::vector<Plan> plans;
  for (const Replacement& r : replacements) {
    // A pattern that is empty or holds a NUL never matches: the pair changes nothing.
    if (r.from.empty() || HoldsNul(r.from)) continue;
    if (IsByteForByte(r, ignoringCase)) {
      // A one-byte pair goes back past the searched pairs it does not change, and joins the
      // table it meets there: fewer passes over each piece.
      std::size_t at = plans.size();
      while (at > 0 && plans[at - 1].kind == Plan::Searched &&
             std::all_of(plans[at - 1].pairs.begin(), plans[at - 1].pairs.end(),
                         [&](const Replacement& p) { return MayGoBefore(r, p, fold_); }))
        --at;
      if (at > 0 && plans[at - 1].kind == Plan::Table) {
        ++counters_.pairsJoinedToTables;
        ComposeInto(plans[at - 1].table, r, ignoringCase);
        continue;
      }
      Plan table{Plan::Table, IdentityTable(), {}};
      ComposeInto(table.table, r, ignoringCase);
      plans.insert(plans.begin() + static_cast<std::ptrdiff_t>(at), std::move(table));
      continue;
    }
    ++searched_;
    std::vector<Replacement> spellings = comparedByBytes(r);
    if (spellings.empty()) {
      plans.push_back({Plan::ByCharacter, {}, {r}});
      continue;
    }
    // A pair that may share the scan of every pair of the last group joins it, all its
    // spellings with it: at any place at most one of them fits, and they find left to right what
    // the pair finds.
    if (shareScans && !plans.empty() && plans.back().kind == Plan::Searched &&
        plans.back().pairs.size() + spellings.size() <= policy::kGroupMembersAtMost &&
        std::all_of(plans.back().pairs.begin(), plans.back().pairs.end(),
                    [&](const Replacement& q) {
                      return std::all_of(spellings.begin(), spellings.end(),
                                         [&](const Replacement& s) {
                                           return MayShareAPass(q, s, fold_);
                                         });
                    })) {
      ++counters_.pairsSharingAPass;
      plans.back().pairs.insert(plans.back().pairs.end(), spellings.begin(), spellings.end());
      continue;
    }
    plans.push_back({Plan::Searched, {}, std::move(spellings)});
  }

  stages_.reserve(plans.size());
  bool nulBefore = true;  // the text's own
  for (const Plan& plan : plans) {
    if (plan.kind == Plan::Table)
      stages_.emplace_back(std::in_place_type<ByteTableStage>, plan.table);
    else if (plan.kind == Plan::ByCharacter)
      stages_.emplace_back(std::in_place_type<ByCharacterStage>, plan.pairs[0].from,
                           plan.pairs[0].to, *ignoringCase);
    else if (plan.pairs.size() == 1)
      stages_.emplace_back(std::in_place_type<PatternStage>, plan.pairs[0].from, plan.pairs[0].to,
                           fold_);
    else
      stages_.emplace_back(std::in_place_type<GroupStage>, plan.pairs, fold_);
    mayMeetNul_.push_back(nulBefore);
    nulBefore = std::any_of(plan.pairs.begin(), plan.pairs.end(),
                            [](const Replacement& p) { return HoldsNul(p.to); });
    const std::size_t growth = std::visit([](const auto& s) { return s.Growth(); }, stages_.back());
    mostTaken_.push_back(growth > 1 ? std::max<std::size_t>(1, policy::kLargestPieceMade / growth)
                                    : std::string_view::npos);
  }
  given_.resize(stages_.size());
  endsAt_ = stages_.size();
}

ReplaceSequenceStage::~ReplaceSequenceStage() = default;
ReplaceSequenceStage::ReplaceSequenceStage(ReplaceSequenceStage&&) noexcept = default;

void ReplaceSequenceStage::TakeThen(std::string_view piece, const Downstream& next) {
  next_ = &next;
  // Following the bytes costs about a pass over the piece; it pays off where many patterns are
  // searched, as earlier pairs take away bytes that later patterns need.
  if (searched_ >= policy::kPatternsWorthFollowing && endsAt_ > 0) {
    presence_ = std::make_unique<BytePresence>(piece, fold_);
    ++counters_.piecesFollowed;
  }
  Through(0, piece);
  presence_.reset();
  next_ = nullptr;
}

void ReplaceSequenceStage::FinishThen(const Downstream& next) {
  next_ = &next;
  EndAt(0);
  // A new text starts with every stage.
  endsAt_ = stages_.size();
  next_ = nullptr;
}

void ReplaceSequenceStage::Take(std::string_view piece, Piece& out) {
  std::string& made = out.Make();
  TakeThen(piece, [&](std::string_view bytes) { made.append(bytes); });
  out.Made();
}

void ReplaceSequenceStage::Finish(Piece& out) {
  std::string& made = out.Make();
  FinishThen([&](std::string_view bytes) { made.append(bytes); });
  out.Made();
}

// The bytes through the stages from the k-th on.
void ReplaceSequenceStage::Through(std::size_t k, std::string_view bytes) {
  if (bytes.empty()) return;
  if (k >= endsAt_) {
    (*next_)(bytes);
    return;
  }
  if (mayMeetNul_[k]) {
    const std::size_t nul = detail::FindNul(bytes);
    if (nul != detail::npos) {
      Through(k, bytes.substr(0, nul));
      ++counters_.nulStops;
      EndAt(k);
      (*next_)(bytes.substr(nul));
      return;
    }
  }
  // A stage that makes more than it takes is given the bytes in parts, each part's output
  // through the later stages before the next part is taken.
  const std::size_t most = mostTaken_[k];
  if (bytes.size() > most) {
    ++counters_.piecesCut;
    // Between its parts the later stages run, and a table among them changes what the bytes
    // followed may hold: the rest of the piece is not followed.
    presence_.reset();
  }
  do {
    const std::string_view part = bytes.substr(0, most);
    bytes.remove_prefix(part.size());
    TakeInto(k, part);
    assert(given_[k].bytes.size() <=
           (part.size() + policy::kLargestPieceMade) *
               std::visit([](const auto& s) { return s.Growth(); }, stages_[k]));
    Through(k + 1, given_[k].bytes);
  } while (!bytes.empty());
}

// The part through the k-th stage, the bytes the piece may hold followed past it.
void ReplaceSequenceStage::TakeInto(std::size_t k, std::string_view part) {
  Piece& out = given_[k];
  BytePresence* presence = presence_.get();
  std::visit(
      Overloaded{
          [&](PatternStage& s) {
            bool absent = false;
            if (presence) {
              presence->Add(s.Held());  // bytes held from the last piece join this one
              absent = !presence->MayHold(s.Compared());
              counters_.patternsSkipped += absent;
            }
            s.Take(part, out, absent);
            if (presence && !absent) presence->Add(s.To());
          },
          [&](GroupStage& s) {
            std::uint64_t present = s.AllMembers();
            if (presence) {
              presence->Add(s.Held());
              for (std::size_t m = 0; m < s.Members(); ++m)
                if (!presence->MayHold(s.Compared(m))) present &= ~(std::uint64_t{1} << m);
            }
            s.Take(part, out, present);
            if (presence)
              for (std::size_t m = 0; m < s.Members(); ++m)
                if (present >> m & 1) presence->Add(s.To(m));
          },
          [&](ByteTableStage& s) {
            s.Take(part, out);
            if (presence) presence->AfterTable(s.Table());
          },
          [&](ByCharacterStage& s) {
            // What it held from the last piece comes out of it with this one.
            if (presence) presence->Add(s.Held());
            s.Take(part, out);
            if (presence) presence->Add(s.To());
          },
      },
      stages_[k]);
}

// The stages from the k-th on meet the end of their text: each in turn hands on what it held,
// through the stages after it, as its last piece.
void ReplaceSequenceStage::EndAt(std::size_t k) {
  presence_.reset();
  for (std::size_t j = k; j < endsAt_; ++j) {
    std::visit([&](auto& s) { s.Finish(given_[j]); }, stages_[j]);
    Through(j + 1, given_[j].bytes);
  }
  endsAt_ = std::min(endsAt_, k);
}

PathCounters ReplaceSequenceStage::Counters() const {
  PathCounters sum = counters_;
  for (const auto& stage : stages_) std::visit([&](const auto& s) { sum += s.Counters(); }, stage);
  return sum;
}

std::vector<ReplaceSequenceStage::StageInfo> ReplaceSequenceStage::Stages() const {
  std::vector<StageInfo> stages;
  for (const auto& stage : stages_)
    std::visit(Overloaded{
                   [&](const ByteTableStage& s) {
                     stages.push_back({true, s.BytesChanged(), {}, s.Counters(), false});
                   },
                   [&](const GroupStage& s) {
                     StageInfo info{false, 0, {}, s.Counters(), false};
                     for (std::size_t m = 0; m < s.Members(); ++m)
                       info.pairs.push_back({s.From(m), s.To(m)});
                     stages.push_back(std::move(info));
                   },
                   [&](const ByCharacterStage& s) {
                     stages.push_back({false, 0, {{s.From(), s.To()}}, s.Counters(), true});
                   },
                   [&](const PatternStage& s) {
                     stages.push_back({false, 0, {{s.From(), s.To()}}, s.Counters(), false});
                   },
               },
               stage);
  return stages;
}

static_assert(TextStage<ReplaceSequenceStage>);

}  // namespace engine
