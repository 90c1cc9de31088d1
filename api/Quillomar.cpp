// The C entries of the library. Nothing thrown inside may cross them: a caller in C, Python or
// VBA cannot catch it, so every entry catches all and answers with a code.
#include <cstdlib>
#include <cstring>
#include <new>

#include "api/CallerScrub.h"
#include "quillomar.h"

namespace {

// The result and its texts in one block, so the caller frees it with one call whatever it holds.
quillomar_result* PackResult(const CallerOutcome& Outcome) {
  const std::size_t outputRoom = Outcome.Output ? Outcome.Output->size() + 1 : 0;
  const std::size_t size = sizeof(quillomar_result) + Outcome.Status.size() + 1 + outputRoom;
  void* block = std::malloc(size);
  if (!block) return nullptr;
  auto* result = static_cast<quillomar_result*>(block);
  char* texts = static_cast<char*>(block) + sizeof(quillomar_result);

  std::memcpy(texts, Outcome.Status.c_str(), Outcome.Status.size() + 1);
  result->status = texts;
  result->status_length = Outcome.Status.size();
  result->succeeded = Outcome.Succeeded ? 1 : 0;
  result->output = nullptr;
  result->output_length = 0;
  if (Outcome.Output) {
    char* output = texts + Outcome.Status.size() + 1;
    std::memcpy(output, Outcome.Output->c_str(), Outcome.Output->size() + 1);
    result->output = output;
    result->output_length = Outcome.Output->size();
  }
  return result;
}

}  // namespace

extern "C" {

QUILLOMAR_API const char* QUILLOMAR_CALL quillomar_version(void) { return QUILLOMAR_VERSION; }

QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub(const char* command, const char* text,
                                                 size_t text_length, unsigned code_page,
                                                 quillomar_result** result) {
  if (!result) return QUILLOMAR_BAD_ARGUMENT;
  *result = nullptr;
  if (!command || (!text && text_length != 0)) return QUILLOMAR_BAD_ARGUMENT;
  try {
    const CallerOutcome outcome =
        ScrubForCaller(command, std::string_view(text ? text : "", text_length), code_page);
    *result = PackResult(outcome);
    if (!*result) return QUILLOMAR_NO_MEMORY;
    return outcome.Succeeded ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR;
  } catch (...) {
    // Only memory can run out here: the scrub itself reports its errors in the status.
    return QUILLOMAR_NO_MEMORY;
  }
}

QUILLOMAR_API void QUILLOMAR_CALL quillomar_free(quillomar_result* result) { std::free(result); }

}  // extern "C"
