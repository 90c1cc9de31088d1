// When two pairs of the table may be made in one scan of the text rather than one after the
// other: the rule by which the replacement sequence gathers pairs into groups (GroupStage.h).
#pragma once

#include <string_view>

#include "engine/ByteTable.h"
#include "engine/Replace.h"

namespace engine {

// Whether a and b can share a byte of some text where both occur: one holds the other, or an end
// of one is the beginning of the other. Bytes compare as given.
bool CanOverlap(std::string_view a, std::string_view b);

// Whether `later`, which follows `earlier` in the table, may be made in the same scan: at each
// place of the text the scan tries the patterns in table order and makes the one that fits.
// That gives what the two scans one after the other give when
//  - no text holds the two patterns overlapping, so that neither takes bytes the other needs;
//  - no byte that earlier writes can be part of a match of later: its replacement and later's
//    pattern cannot overlap, and where it writes nothing, the bytes it joins cannot form one
//    (later's pattern is one byte long);
//  - earlier writes no NUL, which would end the text for later.
// Patterns compare through fold (nullptr: exactly), one byte a character; both patterns are
// searched ones (not empty, no NUL).
bool MayShareAPass(const Replacement& earlier, const Replacement& later, const ByteTable* fold);

}  // namespace engine
