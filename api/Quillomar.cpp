// The C entries of the library. Nothing thrown inside may cross them: a caller in C, Python or
// VBA cannot catch it, so every entry catches all and answers with a code.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "CallerScrub.h"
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

// The caller's UTF-16 units as a string of our own (copied, so that no unsigned short is read
// through a char16_t).
std::u16string Units(const unsigned short* Data, int Length) {
  std::u16string units(static_cast<std::size_t>(Length), u'\0');
  if (Length > 0) std::memcpy(units.data(), Data, units.size() * sizeof(char16_t));
  return units;
}

void CopyUnits(const std::u16string& Units, unsigned short* Buffer) {
  if (!Units.empty()) std::memcpy(Buffer, Units.data(), Units.size() * sizeof(char16_t));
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

QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub_utf16(
    const unsigned short* command, int command_length, const unsigned short* text,
    int text_length, unsigned code_page, unsigned short* status, int status_capacity,
    int* status_length, unsigned short* output, int output_capacity, int* output_length) {
  static_assert(sizeof(unsigned short) == sizeof(char16_t));
  if (!status_length || !output_length) return QUILLOMAR_BAD_ARGUMENT;
  *status_length = 0;
  *output_length = -1;
  if (command_length < 0 || text_length < 0 || status_capacity < 0 || output_capacity < 0 ||
      (!command && command_length > 0) || (!text && text_length > 0) ||
      (!status && status_capacity > 0) || (!output && output_capacity > 0))
    return QUILLOMAR_BAD_ARGUMENT;
  try {
    const Utf16CallerOutcome outcome = ScrubForUtf16Caller(
        Units(command, command_length), Units(text, text_length), code_page);
    // A length beyond what an int counts cannot be given back: no VBA string is that long.
    constexpr std::size_t most = 0x7FFFFFFF;
    if (outcome.Status.size() > most || (outcome.Output && outcome.Output->size() > most))
      return QUILLOMAR_NO_MEMORY;
    *status_length = static_cast<int>(outcome.Status.size());
    *output_length = outcome.Output ? static_cast<int>(outcome.Output->size()) : -1;
    if (*status_length > status_capacity || *output_length > output_capacity)
      return QUILLOMAR_BUFFER_TOO_SMALL;
    CopyUnits(outcome.Status, status);
    if (outcome.Output) CopyUnits(*outcome.Output, output);
    return outcome.Succeeded ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR;
  } catch (...) {
    *status_length = 0;
    *output_length = -1;
    return QUILLOMAR_NO_MEMORY;
  }
}

QUILLOMAR_API void QUILLOMAR_CALL quillomar_free(quillomar_result* result) { std::free(result); }

}  // extern "C"
