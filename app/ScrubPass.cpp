// The scrub pass: the output's first in-use test, the scrub of the input text, the second test,
// the output written, then the report and the close.
#include <memory>
#include <string>

#include "app/ScrubOps.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "scrub/Scrub.h"

using namespace platform;

void TQuillomarForm::ReadAndScrub() {
  // A command string the code page did not carry whole is the scrub's to report; no file is
  // tested, read or written for it.
  if (!FFiles.CommStrUncarried && IsFileInUse(FFiles.OutFile)) {
    // Asked once, and only with dialogs on: Retry goes on without testing again; the test
    // before saving catches a file that is still held.
    Fail(Error_Type::etModFileInUse);
  }

  if (!FStatus.Stopped()) {
    ScrubRequest request;
    request.CommStr = FFiles.CommStr;
    if (const auto& uncarried = FFiles.CommStrUncarried)
      request.CommStrUncarried =
          ::UncarriedCharacter{uncarried->CodePoint, std::to_string(uncarried->CodePage)};
    // The list reads the input file only when the command string let the run go on.
    request.InputText = [this] {
      TStringList WebData;
      WebData.LoadFromFile(FFiles.InFile);
      return WebData.TakeText();
    };
    request.Page = &CodePage::System();
    request.Asked = &FPrompt;
    ScrubResult result = Scrub(request);

    FOptions = result.Options;
    ShowAsWished(FOptions.Visible);
    FStatus = result.Status;
    // An error of the system ends the run as any error escaping a step does.
    if (result.Error) std::rethrow_exception(result.Error);

    if (result.TextRead) {
      if (IsFileInUse(FFiles.OutFile)) Fail(Error_Type::etModFileStillInUse);
      if (!FStatus.Stopped()) {
        // Its lines are normalised on the way in, as the list's text always is.
        TStringList WebData;
        WebData.SetText(std::move(*result.Output));
        WebData.SaveToFile(FFiles.OutFile);
      }
    }
  }

  WriteStatusReport();
  Close();
}
