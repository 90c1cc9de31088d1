// The scrub as one function over values: the command string and the text go in, the output,
// the status and the boxes that were shown come out. It reads and writes no file of its own (the
// text may stream from the caller's source into the caller's sink) and keeps no state between
// calls, so any number of callers may run it at once, each with its own prompt.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scrub/CommandString.h"
#include "scrub/Prompt.h"
#include "scrub/RunData.h"
#include "scrub/TextStream.h"

namespace platform {
class CodePage;
}

namespace scrub {

// A character of the command string that the caller's code page could not carry: the caller
// has "?" in its place, so none of the string may be used.
struct UncarriedCharacter {
  std::uint32_t CodePoint;
  std::string CodePage;  // as the status names it: its number ("1252") or the charset's name
};

struct ScrubRequest {
  // The command string with the options the run starts with, worked out when it was made.
  CommandString CommStr;
  std::optional<UncarriedCharacter> CommStrUncarried;
  // The input text. Taken only once the command string has been read without stopping the run:
  // the program reads its input file then, and not at all for a run that was stopped before.
  std::function<std::string()> InputText;
  // The text in pieces instead, opened when the scrub takes it, and opened again when the window
  // falls back to the text's start after the text's end showed a failure.
  OpenText OpenInput;
  // Where the output goes piece by piece; none: ScrubResult::Output holds it whole.
  TextSink* OutputSink = nullptr;
  // The text and the output through the line-break rule of the program's files (every line
  // ended by CR LF, nothing after a NUL); off, the window and the pairs see the text as it is.
  bool ListLineBreaks = false;
  std::size_t PieceSize = kPieceSize;
  // OpenInput and OutputSink are the program's own files, which may be read ahead and written
  // behind on threads of their own when the text is large. Off, they are called on the
  // caller's thread only, as a caller's reader and writer must be.
  bool FilesOnThreads = false;
  // The code page of the command string and the text: how their bytes form characters and which
  // letters are the same ignoring case.
  const platform::CodePage* Page = nullptr;
  Prompt* Asked = nullptr;  // none: every box is answered by its default button
};

struct ShownBox {
  AskedBox Box;
  BoxAnswer Answer;
};

struct ScrubResult {
  // The text went through the window and the pairs (the command string did not stop the run
  // before); Output holds it unless a later failure stopped the run.
  bool TextRead = false;
  std::optional<std::string> Output;
  // OutputSink received the whole output: the run went through without a failure that stops it.
  bool OutputWritten = false;
  RunStatus Status;
  // What the command string chose, as far as it was read: its start options when it was not read
  // at all.
  RunOptions Options;
  PairTable StrPairs;
  std::vector<ShownBox> Boxes;
  // An error of the system that stopped the run (no memory, the text could not be taken, a
  // number option that is no integer): Status names it as etRunFailed with its message.
  std::exception_ptr Error;
};

// Never raises: an error of the system ends the run as ScrubResult::Error says.
ScrubResult Scrub(const ScrubRequest& Request) noexcept;

// The message of a run's error as one line of the status file.
std::string OneLine(std::string Text);

// A character as Unicode names it: U+ and at least four hexadecimal digits.
std::string UnicodeName(std::uint32_t CodePoint);

// The request of a command string over a text as the program's files hold it (the line-break
// rule on), in Page, its boxes asked through Asked (none: each answered by its default button).
// The caller adds the input and, to stream the output, the sink.
ScrubRequest FileRequest(CommandString CommStr, const platform::CodePage& Page, Prompt* Asked);

}  // namespace scrub
