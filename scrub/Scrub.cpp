// The run as values: the command string read, then the window and the pairs over the text.
#include "scrub/Scrub.h"

#include <cstdio>
#include <new>

#include "platform/CodePage.h"
#include "scrub/CommandString.h"
#include "scrub/Failures.h"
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
  if (!RunTextChain(open, sink, chain, status, asked)) return;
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
