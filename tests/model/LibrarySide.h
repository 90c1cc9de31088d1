// The library's side of a comparison with the model: the run through quillomar_scrub, as a
// caller in another language makes it, with every box taking its default button.
#pragma once

#include "tests/model/ProgramSide.h"

namespace model {

// Windows-1252 and UTF-8 only: the library takes a code page by its number.
ProgramOutcome RunLibrary(const Run& run);

}  // namespace model
