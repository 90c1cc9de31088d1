// The run as values: the command string read, then the window and the pairs over the text.
#include "scrub/Scrub.h"

#include <cstdio>
#include <new>

#include "platform/CodePage.h"
#include "scrub/CommandString.h"
#include "scrub/Failures.h"
#include "scrub/PieceRing.h"
#include "PairThreads.h"
#include "TextPass.h"

namespace scrub {

namespace {

// Passes each box to the caller's prompt and keeps it with its answer for the result.
class RecordingPrompt final : public Prompt {
 public:
  RecordingPrompt(Prompt& Caller, std::vector<ShownBox>& Shown) : caller_(Caller), shown_(Shown) {}
  BoxAnswer Ask(const AskedBox& Box) override {
    const BoxAnswer answer = caller_.Ask(Box);
    shown_.push_back({Box, answer});
    return answer;
  }
  void WindowWished(std::optional<bool> Visible) override { caller_.WindowWished(Visible); }

 private:
  Prompt& caller_;
  std::vector<ShownBox>& shown_;
};

// The run's source and sink, read ahead and written behind once a text opened shows that it is
// large enough: the decision waits for the size the opened file gives.
class FileThreads final : public TextSink {
 public:
  FileThreads(OpenText Open, TextSink& Sink, std::size_t PieceSize)
      : open_(std::move(Open)), sink_(Sink), pieceSize_(PieceSize) {}

  std::unique_ptr<TextSource> Open() {
    std::unique_ptr<TextSource> source = open_();
    const std::optional<std::uint64_t> size = source->Size();
    if (!size || *size < kFilesOnThreadsFrom) return source;
    // A second pass finds the writer there: the first let nothing through the window.
    if (!behind_) behind_ = WriteBehind(sink_, pieceSize_);
    return ReadAhead(std::move(source), pieceSize_);
  }
  void Write(std::string_view Piece) override { (behind_ ? *behind_ : sink_).Write(Piece); }
  void Flush() override { (behind_ ? *behind_ : sink_).Flush(); }

 private:
  OpenText open_;
  TextSink& sink_;
  std::size_t pieceSize_;
  std::unique_ptr<TextSink> behind_;
};

void Run(const ScrubRequest& Request, ScrubResult& Result) {
  UnattendedPrompt unattended;
  RecordingPrompt asked(Request.Asked ? *Request.Asked : unattended, Result.Boxes);
  const platform::CodePage& page = Request.Page ? *Request.Page : platform::CodePage::System();
  RunStatus& status = Result.Status;
  Result.Options = Request.CommStr.StartOptions();

  if (const auto& uncarried = Request.CommStrUncarried) {
    // The command string as the code page has it is not what the caller wrote: none of it is
    // used, and no text is taken.
    Meet(status, Error_Type::etUncarriedCharacter,
         {UnicodeName(uncarried->CodePoint), uncarried->CodePage}, Result.Options,
         asked);
    return;
  }

  ParsedCommand parsed = SeparateCommStr(Request.CommStr, page, status, asked);
  Result.Options = parsed.Options;
  Result.StrPairs = parsed.StrPairs;
  // Before the text is taken, and for a string that stopped the run too: the caller shows the
  // window it asked for before it closes.
  asked.WindowWished(Result.Options.Visible);
  if (status.Stopped()) return;

  Result.TextRead = true;
  // A text held whole is taken once, and given again from its start when the window falls back.
  std::optional<std::string> whole;
  OpenText open = Request.OpenInput;
  if (!open)
    open = [&] {
      if (!whole) whole = Request.InputText ? Request.InputText() : std::string();
      return std::make_unique<StringSource>(*whole);
    };
  std::string output;
  StringSink kept(output);
  TextSink& sink = Request.OutputSink ? *Request.OutputSink : kept;
  TextChain chain{Result.Options, Result.StrPairs, page, Request.ListLineBreaks,
                  Request.PieceSize > 0 ? Request.PieceSize : kPieceSize};
  if (Request.FilesOnThreads) {
    // The program's own files: a large text's pairs may take several cores too.
    chain.PairRunsAtMost = PairRunsOnThisMachine();
    // Its threads have ended when it goes, however the run ends.
    FileThreads files(std::move(open), sink, chain.PieceSize);
    if (!RunTextChain([&files] { return files.Open(); }, files, chain, status, asked)) return;
  } else if (!RunTextChain(open, sink, chain, status, asked)) {
    return;
  }
  if (Request.OutputSink)
    Result.OutputWritten = true;
  else
    Result.Output = std::move(output);
}

}  // namespace

std::string UnicodeName(std::uint32_t CodePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(CodePoint));
  return name;
}

ScrubRequest FileRequest(CommandString CommStr, const platform::CodePage& Page, Prompt* Asked) {
  ScrubRequest request;
  request.CommStr = std::move(CommStr);
  request.ListLineBreaks = true;
  request.Page = &Page;
  request.Asked = Asked;
  return request;
}

std::string OneLine(std::string Text) {
  for (char& c : Text)
    if (c == '\r' || c == '\n') c = ' ';
  return Text;
}

ScrubResult Scrub(const ScrubRequest& Request) noexcept {
  ScrubResult result;
  UnattendedPrompt unattended;
  // The error ends the run as its row says; it has no box of its own, so no prompt is asked.
  auto failed = [&](std::string Message) {
    result.Error = std::current_exception();
    result.Output.reset();
    Meet(result.Status, Error_Type::etRunFailed, {std::move(Message)}, result.Options, unattended);
  };
  try {
    try {
      Run(Request, result);
    } catch (const std::bad_alloc&) {
      failed("There was not enough memory to scrub the text.");
    } catch (const std::exception& e) {
      failed(OneLine(e.what()));
    } catch (...) {
      failed("The scrub stopped on an unknown error.");
    }
  } catch (...) {
    // Even the report could not be built (no memory for its strings): the error says it alone.
    result.Status.State = ScrubDefs::ProgState::Error;
  }
  return result;
}

}  // namespace scrub
