// The program states and their words: the state a run carries in its data (RunData).
#pragma once

#include <string_view>

namespace scrub {

namespace ScrubDefs {

// The program state: NORMAL while a run goes on, ERROR once a failure stopped it. SCRUBALL is
// never set by a run, but a state that holds it is kept (TQuillomarForm::SetState).
enum class ProgState { Normal, Error, ScrubAll };

// The words of the states.
inline constexpr std::string_view NormalState = "NORMAL";
inline constexpr std::string_view ErrorState = "ERROR";
inline constexpr std::string_view ScrubAllState = "SCRUBALL";

}  // namespace ScrubDefs

}  // namespace scrub
