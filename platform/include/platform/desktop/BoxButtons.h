// The buttons a message box offers and the answer it gives: all that a caller deciding what a
// failure asks needs to know of the desktop.
#pragma once

namespace platform {

enum class TMsgDlgButtons { OK, OKAbort, AbortRetry };
enum class TModalResult { mrNone, mrOk, mrAbort, mrRetry };

}  // namespace platform
