// The bytes that fit one byte of a pattern as the search compares them: the byte itself, or
// ignoring case every byte whose fold it is. The block scans compare with two at most.
#pragma once

#include "engine/ByteTable.h"

namespace engine::detail {

// The bytes whose fold is target (at most two wanted); false when there are more.
inline bool FittingBytes(const ByteTable* fold, unsigned char target, unsigned char (&bytes)[2]) {
  if (!fold) {
    bytes[0] = bytes[1] = target;
    return true;
  }
  int count = 0;
  for (int b = 0; b < 256; ++b)
    if ((*fold)[b] == target) {
      if (count == 2) return false;
      bytes[count++] = static_cast<unsigned char>(b);
    }
  if (count == 1) bytes[1] = bytes[0];
  return count > 0;
}

}  // namespace engine::detail
