// The program's one form: it carries every field of a run and every operation of it, from
// start-up to the status report and the close.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Forms.h"
#include "platform/TextFile.h"

// The run's error kind; the status file reports the last one set.
enum class Error_Type {
  etNone,
  etModFileInUse,
  etSemaFileInUse,
  etStartSrchFail,
  etEndSrchFail,
  etTimesThruExceeded,
  etPosBeyondEOF,
  etTooManyPairs,  // elements beyond the pair table, or a pair in its last slot, were not used
  etRunFailed,     // an error of the system (a file, a number) stopped the run
};

// One slot of the pair table: the text to search for and its replacement.
struct Str_Pair {
  std::string pLeftStr;
  std::string pRightStr;
};

// The side of a pair that ProcessControls is working on.
enum class String_Pair { spNone, spLeftStr, spRightStr };

inline constexpr int MaxPair = 100;  // the pair table has slots 0 to MaxPair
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
  friend struct QuillomarFormInspector;  // tests read and set the run fields directly

  void ReadAndScrub();
  void SeparateCommStr();
  void SetState(std::string_view StateToSet);
  void ProcessControls(int TheIndex);
  bool IsFileInUse(const std::string& FileName);
  std::int32_t SetIntVal(const std::string& TheStr, std::int32_t TheDefault);

  // Pieces of the run, each one step of it.
  bool ProcessSide(const std::string& Side, const std::string& RightStr, std::string& WorkStr,
                   bool& SetStartStr, bool& SetEndStr);
  void ActOnCode(const std::string& TheStr, std::string& WorkStr, const std::string& RightStr,
                 bool& SetStartStr, bool& SetEndStr);
  void StopInLoopGuard(const std::string& TheStr);
  std::string CutWindow(std::string InputText);
  void ApplyPairs(std::string& TempStr) const;
  void WriteDebugTrace();
  void WriteStatusReport();
  // Every run ends with a report: an error that escaped a step is shown, reported and the form
  // closed.
  void EndRunAfterError(const std::exception& E);
  // Beep and a box at the form's position when error dialogs are on; mrNone when they are off.
  platform::TModalResult ShowErrorDialog(const std::string& Message,
                                         platform::TMsgDlgButtons Buttons);

  bool FProgAborted = false;
  bool FStopOnError = false;
  bool FSTTCaseSensitive = false;
  bool FENTCaseSensitive = false;
  bool FRCSCaseSensitive = false;
  Error_Type FErrorType = Error_Type::etNone;
  std::string FDebugFile;
  bool FDebugFileOpen = false;
  std::string FProgFilePath;
  std::string FProgState;
  std::string FInFile;
  std::string FOutFile;
  std::string FSemaFile;
  std::string FWebName;
  std::string FWebFullName;
  std::string FTextKey;
  std::string FCommStr;
  std::string FStartText;
  std::string FEndText;
  std::string FTimesThruStr;
  std::string FFailureText;  // what stopped a run with etRunFailed, on one line
  std::int32_t FStartPos = 0;
  std::int32_t FStrCount = 0;
  std::int32_t FDataAmt = 0;
  bool FChangesMade = false;
  platform::TTextFile FDebugTextFile;
  platform::TTextFile FSemaphoreFile;
  std::array<Str_Pair, MaxPair + 1> FStrPairs;
};
