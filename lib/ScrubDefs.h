// Names shared by the program: the program state words and the section-name table.
#pragma once

#include <array>
#include <string_view>

namespace ScrubDefs {

// Program state words, compared as exact, case-sensitive strings.
inline constexpr std::string_view NormalState = "NORMAL";
inline constexpr std::string_view ErrorState = "ERROR";
inline constexpr std::string_view ScrubAllState = "SCRUBALL";

// Section names of the program's settings layout (kept for callers that know them; the run
// itself reads none).
inline constexpr int FileNamesSect = 0;
inline constexpr int ProgStateSect = 1;
inline constexpr int FontSect = 2;
inline constexpr int ColorsSect = 3;
inline constexpr int HintsSect = 4;
inline constexpr int PatternsSect = 5;
inline constexpr int MaxKnownSection = 5;

inline constexpr std::array<std::string_view, MaxKnownSection + 1> IFS = {
    "FileNames", "ProgramState", "FontData", "Colors", "Hints", "Patterns"};

}  // namespace ScrubDefs
