// Runs of one-byte replacements, which the replacement sequence applies as one table from byte
// to byte.
#pragma once

#include "engine/ByteTable.h"
#include "engine/CaseFolding.h"
#include "engine/Replace.h"

namespace engine {

// True when the replacement changes single bytes into single bytes everywhere, so that it is a
// table from byte to byte: ignoring case where characters take several bytes, only an ASCII byte
// that no longer character matches. A NUL on either side is left to the general path: the scan
// stops at a NUL, and a NUL put in stops the scans of the later replacements.
bool IsByteForByte(const Replacement& r, const CaseFolding* ignoringCase);

// Changes table so that each byte ends as the one-byte replacement makes it after the table.
void ComposeInto(ByteTable& table, const Replacement& oneByte, const CaseFolding* ignoringCase);

// True when the one-byte replacement may as well be made before r as after it: the bytes it
// changes, before and after, are none of r's pattern (compared as r compares, so that r finds the
// same occurrences) and none of r's replacement, and r puts in no NUL (which would end the text
// for the replacements after it). One byte a character only.
bool MayGoBefore(const Replacement& oneByte, const Replacement& r, const ByteTable* fold);

}  // namespace engine
