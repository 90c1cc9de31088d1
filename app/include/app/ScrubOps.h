// The program's one form: a client of the scrub (scrub/Scrub.h). It does what is the program's:
// the run files, the in-use tests of the output, the window and the boxes, the trace, the status
// report and the close; the scrub reads the command string and works the text.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/RunFiles.h"
#include "platform/FileRoutines.h"
#include "platform/Forms.h"
#include "scrub/Prompt.h"
#include "scrub/RunData.h"

namespace app {

inline constexpr std::string_view DebugName = "DBug.txt";
inline constexpr std::string_view InFileName = "RawData.txt";
inline constexpr std::string_view OutFileName = "ModData.txt";
inline constexpr std::string_view SemaphoreName = "ScrubSemaphore.txt";

// The command string used when the program is started without one.
inline constexpr std::string_view DefaultCommStr =
    "::LF=::SP|::CR=::SP|::RP=::SP|::LP=::SP|::LB=::SP|::RB=::SP|::DUS=::SP|"
    "::RCS=False|::STT=Some Text|::ENT=Some End Text|E=e|::SL::QD=::SP|::QD=::SP";

class TQuillomarForm : public platform::TForm {
 public:
  // Builds the form from its resource: window, label and the (disabled) start timer. CommandString
  // is argument 1 of the command line as main took it; empty: the default command string.
  TQuillomarForm(platform::TApplication& Owner, platform::CommandLineArgument CommandString);
  ~TQuillomarForm() override;

  platform::TTimer Timer1;
  platform::TLabel Label1;

  void FormCreate(platform::TObject* Sender);
  void Timer1Timer(platform::TObject* Sender);

  const RunFiles& Files() const { return FFiles; }
  // How the run went: its state and the failure its status report names.
  const scrub::RunStatus& Status() const { return FStatus; }

 protected:
  platform::WindowSpec DescribeWindow() const override;

 private:
  // The form's boxes: a beep, then the box at the form's position. The scrub tells the window's
  // wish before each box, so a box comes up over the window as the command string wished it.
  class FormPrompt final : public scrub::Prompt {
   public:
    explicit FormPrompt(TQuillomarForm& Form) : form_(Form) {}
    scrub::BoxAnswer Ask(const scrub::AskedBox& Box) override;
    void WindowWished(std::optional<bool> Visible) override { form_.ShowAsWished(Visible); }

   private:
    TQuillomarForm& form_;
  };

  void ReadAndScrub();
  void SetState(scrub::ScrubDefs::ProgState StateToSet);
  void ShowAsWished(const std::optional<bool>& Visible);
  // The beep for an error, then the status file.
  void WriteStatusReport();
  // Every run ends with a report: an error that escaped a step is shown, reported and the form
  // closed.
  void EndRunAfterError(const std::exception& E);
  // A failure of the program's own (the output held): as its row says, with the form's boxes.
  scrub::BoxAnswer Fail(scrub::Error_Type Kind, const scrub::FailureValues& Values = {});

  platform::CommandLineArgument FCommandString;
  RunFiles FFiles;
  scrub::RunOptions FOptions;
  scrub::PairTable FPairs;  // the run's pairs, as far as the scrub read them
  scrub::RunStatus FStatus;
  FormPrompt FPrompt{*this};
  RunReports FReports{FFiles};
};

}  // namespace app
