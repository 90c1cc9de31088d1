#include "tests/model/ProgramSide.h"

#include <cstdlib>
#include <memory>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"

using namespace scrub;

namespace model {

namespace {

using scrub::BoxAnswer;
using scrub::BoxButtons;

Buttons ModelButtons(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OK: return Buttons::Ok;
    case BoxButtons::OKAbort: return Buttons::OkAbort;
    case BoxButtons::AbortRetry: return Buttons::AbortRetry;
  }
  return Buttons::Ok;
}

BoxAnswer ProgramAnswer(Button button) {
  switch (button) {
    case Button::Ok: return BoxAnswer::Ok;
    case Button::Abort: return BoxAnswer::Abort;
    case Button::Retry: return BoxAnswer::Retry;
  }
  return BoxAnswer::None;
}

// mrNone stands for an answer no box gives, so that it shows as a difference.
std::optional<Button> ModelAnswer(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok: return Button::Ok;
    case BoxAnswer::Abort: return Button::Abort;
    case BoxAnswer::Retry: return Button::Retry;
    default: return std::nullopt;
  }
}

bool BoxHas(Buttons buttons, Button button) {
  if (buttons == Buttons::Ok) return button == Button::Ok;
  if (buttons == Buttons::OkAbort) return button != Button::Retry;
  return button != Button::Ok;
}

// Answers as a user at the screen would: the run's answers in turn, each box that lacks the
// button given and every box after them with its default button.
class AnsweringPrompt final : public Prompt {
 public:
  explicit AnsweringPrompt(const std::vector<Button>& answers) : answers_(answers) {}
  BoxAnswer Ask(const AskedBox& box) override {
    const Buttons buttons = ModelButtons(box.Buttons);
    Button answer = DefaultButton(buttons);
    if (next_ < answers_.size()) {
      const Button given = answers_[next_++];
      if (BoxHas(buttons, given)) answer = given;
    }
    return ProgramAnswer(answer);
  }

 private:
  const std::vector<Button>& answers_;
  std::size_t next_ = 0;
};

std::unique_ptr<platform::CodePage> Big5() {
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  return platform::CodePage::FromLocale("zh_TW.BIG5");
}

}  // namespace

const platform::CodePage& ProgramPage(Page page) {
  static const std::unique_ptr<platform::CodePage> utf8 = platform::CodePage::FromNumber(65001);
  static const std::unique_ptr<platform::CodePage> big5 = Big5();
  switch (page) {
    case Page::Windows1252: return platform::CodePage::Windows1252();
    case Page::Utf8: return *utf8;
    case Page::Big5: return *big5;
  }
  return platform::CodePage::Windows1252();
}

// The text as a caller's reader gives it (quillomar_scrub_stream's): its size unknown until its
// end, so that the scrub plans for a long text, with the pairs that may share a scan sharing it.
class CallersReader final : public TextSource {
 public:
  explicit CallersReader(std::string_view text) : text_(text) {}
  std::size_t Read(char* into, std::size_t room) override { return text_.Read(into, room); }

 private:
  StringSource text_;
};

ProgramOutcome RunScrub(const Run& run, const ProgramWay& way) {
  AnsweringPrompt prompt(run.answers);
  ScrubRequest request;
  request.CommStr = run.command;
  if (way.entry == ProgramWay::Entry::Streamed && way.filesOnThreads)
    // A file, whose size the program knows when it opens it: a large one takes the threads.
    request.OpenInput = [&run] { return std::make_unique<StringSource>(run.text); };
  else if (way.entry == ProgramWay::Entry::Streamed)
    request.OpenInput = [&run] { return std::make_unique<CallersReader>(run.text); };
  else
    request.InputText = [&run] { return run.text; };
  request.ListLineBreaks = true;
  if (way.pieceSize > 0) request.PieceSize = way.pieceSize;
  request.FilesOnThreads = way.filesOnThreads;
  request.Page = &ProgramPage(run.page);
  request.Asked = &prompt;
  const ScrubResult result = Scrub(request);

  ProgramOutcome outcome;
  outcome.output = result.Output;
  outcome.status = StatusBytes(result.Status.Lines());
  outcome.boxes.emplace();
  for (const ShownBox& shown : result.Boxes) {
    const std::optional<Button> answer = ModelAnswer(shown.Answer);
    // An answer no box gives cannot stand in the model's terms: kept as a box that cannot agree.
    outcome.boxes->push_back({ModelButtons(shown.Box.Buttons),
                              answer ? shown.Box.Text : "(answered with no button) " + shown.Box.Text,
                              answer.value_or(Button::Ok)});
  }
  return outcome;
}

std::string StatusBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

bool Agrees(const ProgramOutcome& program, const Outcome& expected) {
  return program.output == expected.output && program.status == StatusBytes(expected.status) &&
         (!program.boxes || *program.boxes == expected.boxes);
}

}  // namespace model
