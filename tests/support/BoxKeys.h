// Which keys a user may press on which box, and what they answer: the error boxes' contract with
// the user, the same on a Linux screen and on Windows. Both desktop suites play every row against
// the real program (tests/gui under Xvfb, tests/windows under Wine). Written out by hand, not
// taken from the program's rules, so that a change of those rules shows up here.
#pragma once

#include <string>
#include <vector>

enum class TestBox {
  OkBox,           // an end text not found: OK alone
  OkAbortBox,      // a start text not found: OK, Abort
  AbortRetryBox,   // the output held by another program: Abort, Retry
  ApplicationBox,  // the application's own error box (the input is missing): OK alone
};

enum class BoxAnswer { Ok, Abort, Retry };

// Key names as xdotool takes them.
using KeyPress = std::vector<std::string>;

struct BoxKeyCase {
  std::string name;
  TestBox box;
  std::vector<KeyPress> presses;  // every press but the last leaves the box up, unanswered
  BoxAnswer answer;               // of the last press
};

inline const std::vector<BoxKeyCase>& BoxKeyCases() {
  using enum TestBox;
  using enum BoxAnswer;
  static const std::vector<BoxKeyCase> cases = {
      {"OK box: Return", OkBox, {{"Return"}}, Ok},
      {"OK box: Escape", OkBox, {{"Escape"}}, Ok},
      {"OK box: Tab then space", OkBox, {{"Tab", "space"}}, Ok},
      {"OK box: the mnemonic o", OkBox, {{"o"}}, Ok},
      {"OK box: Alt+A is no answer, then Return", OkBox, {{"alt+a"}, {"Return"}}, Ok},

      {"OK and Abort box: Return chooses OK", OkAbortBox, {{"Return"}}, Ok},
      {"OK and Abort box: Escape chooses OK", OkAbortBox, {{"Escape"}}, Ok},
      {"OK and Abort box: Tab then space chooses Abort", OkAbortBox, {{"Tab", "space"}}, Abort},
      {"OK and Abort box: the mnemonic a chooses Abort", OkAbortBox, {{"a"}}, Abort},
      {"OK and Abort box: Alt+A chooses Abort", OkAbortBox, {{"alt+a"}}, Abort},
      {"OK and Abort box: Tab, then the mnemonic o chooses OK", OkAbortBox, {{"Tab", "o"}}, Ok},

      {"Abort and Retry box: Return chooses Retry", AbortRetryBox, {{"Return"}}, Retry},
      {"Abort and Retry box: Tab then space chooses Abort", AbortRetryBox, {{"Tab", "space"}},
       Abort},
      {"Abort and Retry box: the mnemonic a chooses Abort", AbortRetryBox, {{"a"}}, Abort},
      {"Abort and Retry box: Alt+A chooses Abort", AbortRetryBox, {{"alt+a"}}, Abort},
      {"Abort and Retry box: the mnemonic r chooses Retry", AbortRetryBox, {{"r"}}, Retry},
      {"Abort and Retry box: Alt+R chooses Retry", AbortRetryBox, {{"alt+r"}}, Retry},
      // Which answer Escape did not give shows in the answer of the key after it.
      {"Abort and Retry box: Escape does nothing, then Alt+R", AbortRetryBox,
       {{"Escape"}, {"alt+r"}}, Retry},
      {"Abort and Retry box: Escape does nothing, then Tab and space", AbortRetryBox,
       {{"Escape"}, {"Tab", "space"}}, Abort},

      {"application's error box: Return", ApplicationBox, {{"Return"}}, Ok},
      {"application's error box: Tab then space", ApplicationBox, {{"Tab", "space"}}, Ok},
  };
  return cases;
}
