// Tables from byte to byte: the case folds the search compares through, and the composed runs of
// one-byte replacements that the replacement sequence applies in one pass over the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The byte that each byte becomes.
using ByteTable = std::array<std::uint8_t, 256>;

// Every byte left as it is.
ByteTable IdentityTable();

// The ASCII lower case of each byte (A to Z become a to z).
const ByteTable& AsciiLowerTable();

// Writes into[k] = table[text[k]] for k < size; into may be text.
// Returns whether the changing bytes were compared with whole blocks (few of them change) rather
// than looked up byte by byte.
bool ApplyByteTable(const char* text, char* into, std::size_t size, const ByteTable& table);

}  // namespace engine
