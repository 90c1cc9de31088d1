// What a command string of plain pairs (no code, no option) must make of a text, worked out in
// the most straightforward way and independently of the program's own code, for the fuzzer to
// compare a run with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace reference {

inline constexpr std::size_t kAppliedPairs = 100;  // pairs 0 to 99 apply
inline constexpr std::size_t kTableSlots = 101;    // elements 0 to 100 are read

// Cuts s at every sep, the way the command string is cut: an empty s gives no element, and a
// single trailing separator no empty last one.
std::vector<std::string> Split(const std::string& s, char sep);

struct Pair {
  bool present = false;  // the element had a "=" (and something after its first part)
  std::string left, right;
};

Pair PairOf(const std::string& element);

// The text as the program reads and writes it: up to the first NUL, every line ending in CR LF,
// a lone CR or LF ending a line of its own.
std::string Lines(const std::string& text);

struct Expected {
  std::string output;
  bool tooManyEntries = false;
};

Expected PlainPairsApplied(const std::string& commStr, const std::string& raw);

}  // namespace reference
