// A run on which the program and the model disagree, made small and told so that a person can
// repeat it: RawData.txt and the command string as C strings, and both sides' results.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tests/model/Model.h"
#include "tests/model/ProgramSide.h"

namespace model {

// The bytes as a C string literal: printable ASCII as itself, the rest escaped.
std::string CString(std::string_view bytes);

std::string Describe(const Run& run, const ProgramWay& way, const ProgramOutcome& program,
                     const Outcome& expected);

// The run with elements of its command string, bytes of its text and answers taken away or made
// plainer, as long as it still fails.
Run Shrink(Run run, const std::function<bool(const Run&)>& stillFails);

}  // namespace model
