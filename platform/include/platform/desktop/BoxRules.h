// The rules of the error message boxes, worked out once for every desktop that draws them (Qt,
// Win32) or answers them without a screen (headless): which buttons stand in which order with
// which answers and texts, what Enter, Escape and the window's close button answer, the caption
// and the icon. The desktops only draw what RulesFor says, so the boxes cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/desktop/Desktop.h"

namespace platform {

enum class BoxIcon { Error };

struct BoxButton {
  TModalResult Answer = TModalResult::mrNone;
  // '&' marks the letter that chooses the button, typed alone or with Alt.
  std::string_view Text;
};

struct BoxRules {
  std::string_view Caption;
  BoxIcon Icon = BoxIcon::Error;
  // Left to right, which is also the Tab order.
  std::array<BoxButton, 2> Buttons{};
  std::size_t ButtonCount = 0;
  // Enter's answer: the button that has the focus when the box opens, and what an unattended
  // run takes.
  TModalResult Default = TModalResult::mrNone;
  // mrNone: Escape does nothing and the box stays up.
  TModalResult Escape = TModalResult::mrNone;
  bool HasCloseButton = false;
  // What closing the window answers; mrNone when it cannot be closed that way.
  TModalResult Close = TModalResult::mrNone;

  std::span<const BoxButton> Row() const { return {Buttons.data(), ButtonCount}; }
};

BoxRules RulesFor(TMsgDlgButtons Buttons);

// The button texts as a user reads them, without the '&': "OK, Abort".
std::string ButtonsName(TMsgDlgButtons Buttons);

}  // namespace platform
