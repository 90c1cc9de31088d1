// A failure met: recorded in the status, its box asked, the run stopped or not (Failures.h).
#include "scrub/Failures.h"

#include "scrub/BoxButtons.h"

namespace scrub {

BoxAnswer UnattendedPrompt::Ask(const AskedBox& Box) {
  return DefaultAnswer(Box.Buttons);
}

BoxAnswer Meet(RunStatus& Status, Error_Type Kind, const FailureValues& Values,
               const RunOptions& Options, Prompt& Asked) {
  const ErrorRow& row = RowOf(Kind);
  auto report = [&] {
    Status.ErrorType = Kind;
    Status.ErrorValues = Values;
  };
  if (row.When == Reported::Always ||
      (row.When == Reported::WhenNoOtherIs && Status.ErrorType == Error_Type::etNone))
    report();
  // A failure that stops the run whatever the answer has stopped it before its box shows.
  if (row.Then == Consequence::StopsTheRun) Status.State = ScrubDefs::ProgState::Error;

  BoxAnswer answer = BoxAnswer::None;
  if (row.Box && Options.StopOnError) {
    Asked.WindowWished(Options.Visible);
    answer = Asked.Ask({Kind, row.Box->Buttons, BoxText(*row.Box, Values)});
  }

  if (row.Then == Consequence::StopsOnAbort && answer == BoxAnswer::Abort) {
    Status.State = ScrubDefs::ProgState::Error;
    if (row.When == Reported::WhenItStops) report();
  }
  return answer;
}

}  // namespace scrub
