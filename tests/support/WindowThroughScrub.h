// The window the options choose, cut by the scrub as a caller meets it: the options written as
// the command string's codes, no pairs, the text as it is (no line-break rule), in pieces of the
// size given.
#pragma once

#include <string>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"

namespace through_scrub {

// A search text as a command string carries it: line breaks, "|" and "=" by their codes.
inline std::string Written(const std::string& text) {
  std::string written;
  for (const char c : text) {
    switch (c) {
      case '\r': written += "::CR"; break;
      case '\n': written += "::LF"; break;
      case '|': written += "::VL"; break;
      case '=': written += "::61"; break;
      case ':': written += "::58"; break;
      default: written += c;
    }
  }
  return written;
}

// The window of Text, or the empty string when a failure stopped the run. Status gets the run's
// status, Asked the boxes.
inline std::string CutWindow(const std::string& Text, const scrub::RunOptions& Options,
                             scrub::RunStatus& Status, scrub::Prompt& Asked,
                             std::size_t PieceSize = scrub::kPieceSize) {
  std::string command;
  const auto add = [&command](const std::string& element) {
    command += (command.empty() ? "" : "|") + element;
  };
  // An empty text still sets the case rule: "::STF==" gives the right string nothing.
  if (!Options.StartText.empty() || !Options.STTCaseSensitive)
    add((Options.STTCaseSensitive ? "::STT=" : "::STF=") + Written(Options.StartText) +
        (Options.StartText.empty() ? "=" : ""));
  if (!Options.EndText.empty() || !Options.ENTCaseSensitive)
    add((Options.ENTCaseSensitive ? "::ENT=" : "::ENF=") + Written(Options.EndText) +
        (Options.EndText.empty() ? "=" : ""));
  if (Options.StartPos != 0) add("::STP=" + std::to_string(Options.StartPos));
  if (Options.StrCount != 0) add("::CNT=" + std::to_string(Options.StrCount));
  if (!Options.StopOnError) add("::SOE=F");

  scrub::ScrubRequest request;
  request.CommStr = command;
  request.InputText = [&Text] { return Text; };
  request.PieceSize = PieceSize;
  request.Page = &platform::CodePage::Windows1252();
  request.Asked = &Asked;
  scrub::ScrubResult result = Scrub(request);
  Status = result.Status;
  return result.Output ? *result.Output : std::string();
}

}  // namespace through_scrub
