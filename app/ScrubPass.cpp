// The scrub pass's file work: the input file read in pieces, the output file written in pieces.
#include "app/ScrubPass.h"

#include <memory>
#include <utility>

#include "platform/CodePage.h"

using namespace platform;
using namespace scrub;

namespace app {

namespace {

class FromReader final : public TextSource {
 public:
  explicit FromReader(FileReader& Reader) : reader_(Reader) {}
  std::size_t Read(char* Into, std::size_t Room) override { return reader_.Read(Into, Room); }
  std::optional<std::uint64_t> Size() const override { return reader_.SizeWhenOpened(); }

 private:
  FileReader& reader_;
};

}  // namespace

std::unique_ptr<TextSource> InputFile::Open() {
  if (reader_)
    reader_->Rewind();
  else
    reader_.emplace(path_);
  return std::make_unique<FromReader>(*reader_);
}

void InputFile::CheckUnchanged() const {
  if (reader_) reader_->CheckUnchanged();
}

void OutputFile::Write(std::string_view Piece) {
  if (failure_) return;
  try {
    if (!replacement_) replacement_.emplace(path_, 0);
    replacement_->Write(Piece);
  } catch (...) {
    failure_ = std::current_exception();
    replacement_.reset();  // its temporary file goes now
  }
}

void OutputFile::Save() {
  if (failure_) std::rethrow_exception(failure_);
  // An empty output is still an output file, with no bytes.
  if (!replacement_) replacement_.emplace(path_, 0);
  FileReplacement replacement = std::move(*replacement_);
  replacement_.reset();
  replacement.Commit();
}

ScrubRequest ProgramRequest(const RunFiles& Files, Prompt& Asked, InputFile& Input,
                            OutputFile& Output) {
  ScrubRequest request = FileRequest(Files.CommStr, CodePage::System(), &Asked);
  if (const auto& uncarried = Files.CommStrUncarried)
    request.CommStrUncarried =
        scrub::UncarriedCharacter{uncarried->CodePoint, std::to_string(uncarried->CodePage)};
  // The input file is opened only when the command string let the run go on, and read again
  // from its start when the window falls back to it.
  request.OpenInput = [&Input] { return Input.Open(); };
  request.OutputSink = &Output;
  // The files are the program's own: they may be read and written on threads of their own.
  request.FilesOnThreads = true;
  return request;
}

}  // namespace app
