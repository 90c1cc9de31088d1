/*
 * Gives message dialogs their default answer and turns button sets and answers into words, by
 * fixed mappings that keep no state.
 */
#include "platform/Desktop.h"

namespace platform {

TModalResult DefaultAnswer(TMsgDlgButtons Buttons) {
  // OK and OKAbort both offer OK; AbortRetry does not, so its default is Retry, never Abort.
  return Buttons == TMsgDlgButtons::AbortRetry ? TModalResult::mrRetry : TModalResult::mrOk;
}

std::string ButtonsName(TMsgDlgButtons Buttons) {
  switch (Buttons) {
    case TMsgDlgButtons::OK: return "OK";
    case TMsgDlgButtons::OKAbort: return "OK, Abort";
    case TMsgDlgButtons::AbortRetry: return "Abort, Retry";
  }
  return "?";
}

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
