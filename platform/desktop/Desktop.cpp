// The names by which boxes and answers are written to logs and standard error.
#include "platform/desktop/Desktop.h"

namespace platform {

std::string ModalResultName(TModalResult Result) {
  switch (Result) {
    case TModalResult::mrNone: return "none";
    case TModalResult::mrOk: return "OK";
    case TModalResult::mrAbort: return "Abort";
    case TModalResult::mrRetry: return "Retry";
  }
  return "?";
}

}  // namespace platform
