// The scrub as a caller of the library meets it: the bytes the program would write for the same
// command string and input file, with every box answered by its default button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scrub/TextStream.h"

struct CallerOutcome {
  std::string Status;                 // the status file's bytes
  bool Succeeded = false;             // the status says SUCCESS
  std::optional<std::string> Output;  // the output file's bytes; none when no output is written
  bool WasStreamed = false;           // the output went to the caller's sink, not into Output
  std::uint64_t Streamed = 0;         // bytes that went to the caller's sink
};

// CodePage: a Windows code page number, 0 for the system's. Raises only std::bad_alloc.
CallerOutcome ScrubForCaller(const std::string& CommStr, std::string_view Text, unsigned CodePage);

// The same over a text the caller streams: read from Open (opened again for the window's
// fallback), the output written to Sink. Output is then an empty string when the output in Sink
// is whole, none otherwise.
CallerOutcome ScrubStreamForCaller(const std::string& CommStr, scrub::OpenText Open,
                                   scrub::TextSink& Sink,
                                   unsigned CodePage);

// The same for a caller whose strings are UTF-16: the command string and the text are taken
// into the code page exactly (a character it cannot carry stops the scrub, named in the status),
// and the status and the output come back as UTF-16.
struct Utf16CallerOutcome {
  std::u16string Status;
  bool Succeeded = false;
  std::optional<std::u16string> Output;
};

Utf16CallerOutcome ScrubForUtf16Caller(std::u16string_view CommStr, std::u16string_view Text,
                                       unsigned CodePage);

// The Windows number of the code page a scrub given CodePage uses: CodePage itself when the
// system has it, the system's page for 0; 0 when the system lacks CodePage, or when its own page
// is a charset Windows gives no number. Raises only std::bad_alloc.
unsigned CodePageForCaller(unsigned CodePage);
