// The small scrubs a macro sends one cell at a time: a text of a few lines and a command string
// of a few pairs, now and then an option (a window, replacing without case) or a start text that
// is not there (an error that still writes the output). Made from a seed, so every run of the
// benchmark scrubs the same texts; each text holds its own number, so no two are alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SmallScrub {
  std::string Command;
  std::string Text;
};

std::vector<SmallScrub> MakeSmallScrubs(std::size_t Count, std::uint32_t Seed);
