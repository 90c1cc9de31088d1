// The program's one form: it carries a run and every operation of it, from start-up to the
// status report and the close. The run's data is one value (RunRecord): the command string
// fills its options and pair table; the scrub pass takes what it needs from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ControlCodes.h"
#include "app/RunData.h"
#include "app/RunErrors.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"

inline constexpr int MaxTimesThru = 6;
inline constexpr std::string_view CtrlPrefix = "::";
inline constexpr int CtrlPrefixLen = 2;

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
  // Builds the form from its resource: window, label and the (disabled) start timer.
  explicit TQuillomarForm(platform::TApplication& Owner);
  ~TQuillomarForm() override;

  platform::TTimer Timer1;
  platform::TLabel Label1;

  void FormCreate(platform::TObject* Sender);
  void Timer1Timer(platform::TObject* Sender);

 protected:
  platform::WindowSpec DescribeWindow() const override;

 private:
  friend struct QuillomarFormInspector;  // tests run single steps and read the run

  void ReadAndScrub();
  void SeparateCommStr();
  void SetState(ScrubDefs::ProgState StateToSet);
  void ProcessControls(int TheIndex);
  bool IsFileInUse(const std::string& FileName);
  std::int32_t SetIntVal(const std::string& TheStr, std::int32_t TheDefault);

  // Pieces of the run, each one step of it.
  struct SidesSet {  // which option texts a pair's right string becomes
    bool StartText = false;
    bool EndText = false;
  };
  bool ProcessSide(const std::string& Side, const std::string& RightStr, std::string& WorkStr,
                   SidesSet& Sets);
  void ActOnCode(const std::string& TheStr, std::string& WorkStr, const std::string& RightStr,
                 SidesSet& Sets);
  void ApplyOption(Option Sets, char Detail, const std::string& RightStr, SidesSet& Texts);
  std::string CutWindow(std::string InputText, const RunOptions& Options);
  static std::string ApplyPairs(std::string TempStr, const PairTable& Pairs, bool CaseSensitive);
  void ReserveStatusRoom();
  void WriteDebugTrace();
  void WriteStatusReport();
  // Every run ends with a report: an error that escaped a step is shown, reported and the form
  // closed.
  void EndRunAfterError(const std::exception& E);
  // What a person reads of an error that stopped the run.
  std::string FailureText(const std::exception& E) const;

  // A failure met: its kind and values become the run's report. Returns the answer of its box,
  // shown after a beep when error dialogs are on; mrNone when no box was shown.
  platform::TModalResult Fail(Failure What, const FailureValues& Values = {});
  platform::TModalResult AskAbout(Failure What, const FailureValues& Values);
  void Record(Failure What, const FailureValues& Values);

  RunRecord FRun;
  platform::TTextFile FDebugTextFile;
  platform::TTextFile FSemaphoreFile;
};
