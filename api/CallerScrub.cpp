// The program's text and output go through the line-break rule of its files; the library's do
// too, in the same chain, so the bytes match the program's.
#include "CallerScrub.h"

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"

using namespace scrub;

namespace {

// A code page the system does not have stops the run before anything is scrubbed, as an error
// of the system does in the program.
std::string FailedBeforeTheRun(const std::string& Message) {
  RunStatus status;
  status.State = ScrubDefs::ProgState::Error;
  status.ErrorType = Error_Type::etRunFailed;
  status.ErrorValues = {OneLine(Message)};
  return status.Text();
}

// The code page the caller named: the system's for 0. Null, with the reason in Failure, when the
// system does not have it.
const platform::CodePage* ChosenPage(unsigned CodePage, std::string& Failure) {
  if (CodePage == 0) return &platform::CodePage::System();
  try {
    return &platform::CodePage::OfNumber(CodePage);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Failure = e.what();
    return nullptr;
  }
}

}  // namespace

unsigned CodePageForCaller(unsigned CodePage) {
  std::string failure;
  const platform::CodePage* page = ChosenPage(CodePage, failure);
  return page ? page->Number() : 0;
}

namespace {

CallerOutcome Finish(const ScrubRequest& Request) {
  ScrubResult result = Scrub(Request);
  CallerOutcome outcome;
  outcome.Status = result.Status.Text();
  outcome.Succeeded = result.Status.ErrorType == Error_Type::etNone;
  if (result.Output) outcome.Output = std::move(*result.Output);
  if (result.OutputWritten) outcome.Output = std::string();
  return outcome;
}

// The scrub of a caller's bytes, read from Open; the output kept whole, or written to Sink.
CallerOutcome ScrubBytes(const std::string& CommStr, OpenText Open, TextSink* Sink,
                         unsigned CodePage) {
  std::string failure;
  const platform::CodePage* page = ChosenPage(CodePage, failure);
  if (!page) return {FailedBeforeTheRun(failure), false, std::nullopt};

  // Every box answered by its default button.
  ScrubRequest request = FileRequest(CommStr, *page, nullptr);
  request.OpenInput = std::move(Open);
  request.OutputSink = Sink;
  return Finish(request);
}

}  // namespace

CallerOutcome ScrubForCaller(const std::string& CommStr, std::string_view Text, unsigned CodePage) {
  return ScrubBytes(CommStr, [Text] { return std::make_unique<StringSource>(Text); }, nullptr,
                    CodePage);
}

CallerOutcome ScrubStreamForCaller(const std::string& CommStr, OpenText Open, TextSink& Sink,
                                   unsigned CodePage) {
  return ScrubBytes(CommStr, std::move(Open), &Sink, CodePage);
}

Utf16CallerOutcome ScrubForUtf16Caller(std::u16string_view CommStr, std::u16string_view Text,
                                       unsigned CodePage) {
  std::string failure;
  const platform::CodePage* page = ChosenPage(CodePage, failure);
  if (!page)
    return {platform::CodePage::Windows1252().ToUtf16(FailedBeforeTheRun(failure)), false,
            std::nullopt};

  // The command string ends at its first NUL, as the program's command line does.
  const platform::CodePage::Converted command =
      page->FromUtf16(CommStr.substr(0, CommStr.find(u'\0')));
  ScrubRequest request = FileRequest(command.Bytes, *page, nullptr);
  if (command.FirstUncarried)
    request.CommStrUncarried = UncarriedCharacter{*command.FirstUncarried, page->NumberOrName()};
  // The text is converted only when the command string lets the run go on; a character it cannot
  // carry ends the run as an error of the system, named with its place (counted from 1, as
  // VBA's Mid counts).
  request.InputText = [Text, page] {
    platform::CodePage::Converted text = page->FromUtf16(Text);
    if (text.FirstUncarried)
      throw std::runtime_error("The text holds the character " + UnicodeName(*text.FirstUncarried) +
                               " at position " + std::to_string(text.UncarriedAt + 1) +
                               ", which code page " + page->NumberOrName() + " cannot carry");
    return std::move(text.Bytes);
  };
  const CallerOutcome bytes = Finish(request);

  Utf16CallerOutcome outcome;
  outcome.Status = page->ToUtf16(bytes.Status);
  outcome.Succeeded = bytes.Succeeded;
  if (bytes.Output) outcome.Output = page->ToUtf16(*bytes.Output);
  return outcome;
}
