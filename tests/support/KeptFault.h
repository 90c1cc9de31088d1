// The exception a fault raises, kept as it was thrown, so that a test can tell it from a copy:
// a failure on one thread must reach another as the same exception.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace testing_support {

struct Fault {
  std::string what;
  std::exception_ptr thrown;
  [[noreturn]] void Raise() {
    try {
      throw std::runtime_error(what);
    } catch (...) {
      thrown = std::current_exception();
      throw;
    }
  }
};

}  // namespace testing_support
