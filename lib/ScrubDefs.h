// Names shared by the program: the program states and their words, and the section-name table.
#pragma once

#include <array>
#include <string_view>

namespace ScrubDefs {

// The program state: NORMAL while a run goes on, ERROR once a failure stopped it. SCRUBALL is
// never set by a run, but a state that holds it is kept (see TQuillomarForm::SetState).
enum class ProgState { Normal, Error, ScrubAll };

// The words of the states, as traces and tests show them.
inline constexpr std::string_view NormalState = "NORMAL";
inline constexpr std::string_view ErrorState = "ERROR";
inline constexpr std::string_view ScrubAllState = "SCRUBALL";

constexpr std::string_view StateWord(ProgState State) {
  switch (State) {
    case ProgState::Normal: return NormalState;
    case ProgState::Error: return ErrorState;
    case ProgState::ScrubAll: return ScrubAllState;
  }
  return {};
}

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
