// The one place where a failure does what its row says: it is recorded in the run's status,
// its box is asked about when error dialogs are on, and the run stops or goes on.
#pragma once

#include "scrub/Prompt.h"
#include "scrub/RunData.h"

namespace scrub {

// Returns the answer of the box, BoxAnswer::None when none was shown.
BoxAnswer Meet(RunStatus& Status, Error_Type Kind, const FailureValues& Values,
               const RunOptions& Options, Prompt& Asked);

}  // namespace scrub
