// The one table of what each kind of error box offers and answers (see BoxRules.h).
#include "platform/desktop/BoxRules.h"

namespace platform {
namespace {

constexpr BoxButton kOk{TModalResult::mrOk, "&OK"};
constexpr BoxButton kAbort{TModalResult::mrAbort, "&Abort"};
constexpr BoxButton kRetry{TModalResult::mrRetry, "&Retry"};

}  // namespace

BoxRules RulesFor(TMsgDlgButtons Buttons) {
  BoxRules rules;
  rules.Caption = "Error";
  rules.Icon = BoxIcon::Error;
  switch (Buttons) {
    case TMsgDlgButtons::OK:
      rules.Buttons = {kOk};
      rules.ButtonCount = 1;
      break;
    case TMsgDlgButtons::OKAbort:
      rules.Buttons = {kOk, kAbort};
      rules.ButtonCount = 2;
      break;
    case TMsgDlgButtons::AbortRetry:
      rules.Buttons = {kAbort, kRetry};
      rules.ButtonCount = 2;
      break;
  }
  // Nobody aborts by accident: where the box has OK, the keys that dismiss a box (Enter,
  // Escape, the close button) all mean OK; a box without OK dismisses to Retry and cannot be
  // escaped or closed, so that only a deliberate Abort aborts. Windows reports Escape and the
  // close button as one command, so the two always give the same answer.
  const bool hasOk = Buttons != TMsgDlgButtons::AbortRetry;
  rules.Default = hasOk ? TModalResult::mrOk : TModalResult::mrRetry;
  rules.Escape = hasOk ? TModalResult::mrOk : TModalResult::mrNone;
  rules.HasCloseButton = hasOk;
  rules.Close = rules.Escape;
  return rules;
}

std::string ButtonsName(TMsgDlgButtons Buttons) {
  const BoxRules rules = RulesFor(Buttons);  // Row() points into it
  std::string name;
  for (const BoxButton& button : rules.Row()) {
    if (!name.empty()) name += ", ";
    for (const char c : button.Text)
      if (c != '&') name += c;
  }
  return name;
}

}  // namespace platform
