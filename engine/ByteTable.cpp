// Tables from byte to byte, and applying one to a piece of text.
#include "engine/ByteTable.h"

#include <cstring>

#include "Kernels.h"
#include "engine/Policy.h"

namespace engine {

ByteTable IdentityTable() {
  ByteTable table;
  for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
  return table;
}

const ByteTable& AsciiLowerTable() {
  static const ByteTable table = [] {
    ByteTable t = IdentityTable();
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 'a');
    return t;
  }();
  return table;
}

bool ApplyByteTable(const char* text, char* into, std::size_t size, const ByteTable& table) {
  unsigned char from[256], to[256];
  int changing = 0;
  for (int b = 0; b < 256; ++b)
    if (table[b] != b) {
      from[changing] = static_cast<unsigned char>(b);
      to[changing++] = table[b];
    }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  auto* made = reinterpret_cast<unsigned char*>(into);
  if (changing == 0) {
    if (made != bytes) std::memcpy(made, bytes, size);
    return false;
  }
  std::size_t k = 0;
  // Comparing each changing byte with whole blocks beats a table lookup per byte while few change.
  const bool byBlocks = changing <= policy::kMostBytesMappedByBlocks;
  if (byBlocks) k = detail::ActiveKernels().mapBytes(bytes, made, size, from, to, changing);
  for (; k < size; ++k) made[k] = table[bytes[k]];
  return byBlocks;
}

}  // namespace engine
