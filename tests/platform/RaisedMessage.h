// The message an error of the platform's file side carries, for tests that check its words.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Exceptions.h"

// The message of the EInOutError that call raises; none when it raises nothing.
inline std::string RaisedMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::EInOutError& e) {
    return e.what();
  }
  ADD_FAILURE() << "nothing was raised";
  return "";
}
