// The buttons a failure's box offers and the answers it can get, in the scrub's own words: a
// failure row names them, a prompt answers with them. The program's form maps them to the
// desktop's buttons; a caller of the library reads them from the result.
#pragma once

namespace scrub {

enum class BoxButtons { OK, OKAbort, AbortRetry };
enum class BoxAnswer { None, Ok, Abort, Retry };

// The answer a box gets when nobody is at the screen: OK where the box has it, else Retry, so
// that only a deliberate Abort aborts.
constexpr BoxAnswer DefaultAnswer(BoxButtons Buttons) {
  return Buttons == BoxButtons::AbortRetry ? BoxAnswer::Retry : BoxAnswer::Ok;
}

}  // namespace scrub
