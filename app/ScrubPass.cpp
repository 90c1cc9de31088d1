// The scrub pass's file work: the request over the input file, and the output saved.
#include "app/ScrubPass.h"

#include <utility>

#include "platform/CodePage.h"
#include "platform/StringList.h"

using namespace platform;

ScrubRequest ProgramRequest(const RunFiles& Files, Prompt& Asked) {
  ScrubRequest request;
  request.CommStr = Files.CommStr;
  if (const auto& uncarried = Files.CommStrUncarried)
    request.CommStrUncarried =
        ::UncarriedCharacter{uncarried->CodePoint, std::to_string(uncarried->CodePage)};
  // The list reads the input file only when the command string let the run go on.
  request.InputText = [&Files] {
    TStringList WebData;
    WebData.LoadFromFile(Files.InFile);
    return WebData.TakeText();
  };
  request.Page = &CodePage::System();
  request.Asked = &Asked;
  return request;
}

void SaveOutput(const RunFiles& Files, std::string Output) {
  TStringList WebData;
  WebData.SetText(std::move(Output));
  WebData.SaveToFile(Files.OutFile);
}
