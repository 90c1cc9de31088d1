// How a scrub asks its caller about a failure: the caller's prompt shows the box (the program's
// desktop draws a real one) or answers it unseen (an unattended caller takes the default button).
#pragma once

#include <optional>
#include <string>

#include "scrub/BoxButtons.h"
#include "scrub/RunErrors.h"

namespace scrub {

struct AskedBox {
  Error_Type Kind;
  BoxButtons Buttons;
  std::string Text;  // the lines joined with CR LF, none at the end
};

class Prompt {
 public:
  virtual BoxAnswer Ask(const AskedBox& Box) = 0;
  // The window as the command string wished it (::VIS; none: no wish, the window stays as it
  // is), the one way the wish reaches the caller. Told before every box, with the wish as far as
  // the string has been read, so that a box comes up over the window as wished; and once the
  // string has been read, stopped or not, so that a window asked for is there while a long text
  // is worked, not only with the first box. A string that could not be read wishes nothing.
  virtual void WindowWished(std::optional<bool> Visible) { (void)Visible; }

 protected:
  ~Prompt() = default;
};

// Answers every box with its default button, as a run with nobody at the screen does.
class UnattendedPrompt final : public Prompt {
 public:
  BoxAnswer Ask(const AskedBox& Box) override;
};

}  // namespace scrub
