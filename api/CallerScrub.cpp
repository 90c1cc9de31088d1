// The program reads its input through a string list and saves its output through one, so both
// have their line breaks normalised; the same is done here, so the bytes match the program's.
#include "api/CallerScrub.h"

#include <exception>
#include <memory>
#include <new>

#include "engine/LineBreaks.h"
#include "platform/CodePage.h"
#include "scrub/Scrub.h"

namespace {

// The status file's bytes: each line as the program writes it, ending CR LF.
std::string StatusText(const RunStatus& Status) {
  std::string text;
  for (const std::string& line : Status.Lines()) text += line + "\r\n";
  return text;
}

// A code page the system does not have stops the run before anything is scrubbed, as an error
// of the system does in the program.
RunStatus FailedBeforeTheRun(const std::string& Message) {
  RunStatus status;
  status.State = ScrubDefs::ProgState::Error;
  status.ErrorType = Error_Type::etRunFailed;
  status.ErrorValues = {OneLine(Message)};
  return status;
}

}  // namespace

CallerOutcome ScrubForCaller(const std::string& CommStr, std::string_view Text, unsigned CodePage) {
  CallerOutcome outcome;
  std::unique_ptr<platform::CodePage> ownPage;
  if (CodePage != 0) {
    try {
      ownPage = platform::CodePage::FromNumber(CodePage);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      const RunStatus status = FailedBeforeTheRun(e.what());
      outcome.Status = StatusText(status);
      return outcome;
    }
  }

  ScrubRequest request;
  request.CommStr = CommStr;
  request.InputText = [Text] { return engine::NormaliseLineBreaks(std::string(Text)); };
  request.Page = ownPage ? ownPage.get() : &platform::CodePage::System();
  request.Asked = nullptr;  // every box answered by its default button
  ScrubResult result = Scrub(request);

  outcome.Status = StatusText(result.Status);
  outcome.Succeeded = result.Status.ErrorType == Error_Type::etNone;
  if (result.Output) outcome.Output = engine::NormaliseLineBreaks(std::move(*result.Output));
  return outcome;
}
