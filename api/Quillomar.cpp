// The C entries of the library. Nothing thrown inside may cross them: a caller in C, Python or
// VBA cannot catch it, so every entry catches all and answers with a code.
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "CallerScrub.h"
#include "quillomar.h"

using namespace scrub;

namespace {

// The result and its texts in one block, so the caller frees it with one call whatever it holds.
quillomar_result* PackResult(const CallerOutcome& Outcome) {
  const std::size_t outputRoom =
      Outcome.Output && !Outcome.WasStreamed ? Outcome.Output->size() + 1 : 0;
  const std::size_t size = sizeof(quillomar_result) + Outcome.Status.size() + 1 + outputRoom;
  void* block = std::malloc(size);
  if (!block) return nullptr;
  auto* result = static_cast<quillomar_result*>(block);
  char* texts = static_cast<char*>(block) + sizeof(quillomar_result);

  std::memcpy(texts, Outcome.Status.c_str(), Outcome.Status.size() + 1);
  result->status = texts;
  result->status_length = Outcome.Status.size();
  result->succeeded = Outcome.Succeeded ? 1 : 0;
  result->has_output = Outcome.Output ? 1 : 0;
  // A streamed output went to the caller's writer: no bytes of it are here, so output stays
  // null and output_length counts what the writer took.
  result->output = nullptr;
  result->output_length = static_cast<std::size_t>(Outcome.Streamed);
  if (Outcome.Output && !Outcome.WasStreamed) {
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

// The caller's reader and writer as the scrub's source and sink. A failure of either raises,
// which the scrub reports in the status as an error of the run.
class CallerReader final : public TextSource {
 public:
  CallerReader(quillomar_read_fn Read, void* Context) : read_(Read), context_(Context) {}
  std::size_t Read(char* Into, std::size_t Room) override {
    const long long n = read_(context_, Into, Room);
    if (n < 0 || static_cast<unsigned long long>(n) > Room)
      throw std::runtime_error("The text could not be read: the caller's reader failed.");
    return static_cast<std::size_t>(n);
  }

 private:
  quillomar_read_fn read_;
  void* context_;
};

class CallerWriter final : public TextSink {
 public:
  CallerWriter(quillomar_write_fn Write, void* Context) : write_(Write), context_(Context) {}
  void Write(std::string_view Piece) override {
    if (write_(context_, Piece.data(), Piece.size()) != 0)
      throw std::runtime_error("The output could not be written: the caller's writer failed.");
    Written += Piece.size();
  }
  std::uint64_t Written = 0;

 private:
  quillomar_write_fn write_;
  void* context_;
};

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

QUILLOMAR_API int QUILLOMAR_CALL quillomar_scrub_stream(const char* command, quillomar_read_fn read,
                                                        quillomar_rewind_fn rewind,
                                                        void* read_context, quillomar_write_fn write,
                                                        void* write_context, unsigned code_page,
                                                        quillomar_result** result) {
  if (!result) return QUILLOMAR_BAD_ARGUMENT;
  *result = nullptr;
  if (!command || !read || !write) return QUILLOMAR_BAD_ARGUMENT;
  try {
    bool opened = false;
    const OpenText open = [&]() -> std::unique_ptr<TextSource> {
      // The second opening is the window's fallback: the text from its start again.
      if (opened && (!rewind || rewind(read_context) != 0))
        throw std::runtime_error(
            "The window falls back to the text's start, and the caller's reader cannot start "
            "the text again.");
      opened = true;
      return std::make_unique<CallerReader>(read, read_context);
    };
    CallerWriter writer(write, write_context);
    CallerOutcome outcome = ScrubStreamForCaller(command, open, writer, code_page);
    outcome.WasStreamed = true;
    outcome.Streamed = writer.Written;
    *result = PackResult(outcome);
    if (!*result) return QUILLOMAR_NO_MEMORY;
    return outcome.Succeeded ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR;
  } catch (...) {
    return QUILLOMAR_NO_MEMORY;
  }
}

QUILLOMAR_API unsigned QUILLOMAR_CALL quillomar_code_page(unsigned code_page) {
  try {
    return CodePageForCaller(code_page);
  } catch (...) {
    return 0;  // no memory even to look: no code page to promise
  }
}

QUILLOMAR_API void QUILLOMAR_CALL quillomar_free(quillomar_result* result) { std::free(result); }

}  // extern "C"
