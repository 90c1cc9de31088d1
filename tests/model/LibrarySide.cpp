/*
 * Passes one run through the library's C interface and copies the result into a ProgramOutcome for
 * Agrees to compare.
 */
#include "tests/model/LibrarySide.h"

#include <cassert>

#include "api/include/quillomar.h"

namespace model {

ProgramOutcome RunLibrary(const Run& run) {
  // The call takes no answers, and the page choice below would send Big5 as 1252.
  assert(run.page != Page::Big5 && run.answers.empty());
  quillomar_result* result = nullptr;
  const int returned = quillomar_scrub(run.command.c_str(), run.text.data(), run.text.size(),
                                       run.page == Page::Utf8 ? 65001 : 1252, &result);
  // boxes stays unset, so Agrees skips them.
  ProgramOutcome outcome;
  if (returned != QUILLOMAR_SUCCESS && returned != QUILLOMAR_ERROR) {
    outcome.status = "(quillomar_scrub returned " + std::to_string(returned) + ")";
    return outcome;
  }
  outcome.status.assign(result->status, result->status_length);
  // Null leaves output unset, which Agrees tells apart from zero bytes.
  if (result->output) outcome.output.emplace(result->output, result->output_length);
  // The return value must say what the status says.
  if ((returned == QUILLOMAR_SUCCESS) != (outcome.status == "SUCCESS\r\n"))
    outcome.status += "(quillomar_scrub returned " + std::to_string(returned) + ")";
  quillomar_free(result);
  return outcome;
}

}  // namespace model
