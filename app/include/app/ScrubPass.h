// What the scrub pass asks of the program's files: the scrub's request, whose text streams from
// the input file only once the scrub takes it, and the output file that its output streams into.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/RunFiles.h"
#include "platform/FileIO.h"
#include "scrub/Prompt.h"
#include "scrub/Scrub.h"
#include "scrub/TextStream.h"

namespace app {

// The input file as the scrub reads it: opened once, when the scrub first takes the text, and
// rewound, never opened by its name again, when the window falls back to the text's start, so
// that both passes read one file. The run checks at its end that the file was not changed
// meanwhile.
class InputFile {
 public:
  explicit InputFile(std::string Path) : path_(std::move(Path)) {}
  // The text from its start.
  std::unique_ptr<scrub::TextSource> Open();
  // Raises, naming the file, when it changed while it was read. Nothing to check when it was
  // never opened.
  void CheckUnchanged() const;

 private:
  std::string path_;
  std::optional<platform::FileReader> reader_;
};

// The output file as the scrub writes it: a replacement of the file, made at the first piece and
// filled piece by piece, which becomes the file only when saved. A run that does not save it
// leaves the old file as it was. A failure to write is kept for Save, so that the boxes of the
// run come first, as they did when the output was written only at the end.
class OutputFile final : public scrub::TextSink {
 public:
  explicit OutputFile(std::string Path) : path_(std::move(Path)) {}
  void Write(std::string_view Piece) override;
  // The output written so far becomes the output file. Raises what writing it met.
  void Save();

 private:
  std::string path_;
  std::optional<platform::FileReplacement> replacement_;
  std::exception_ptr failure_;
};

// The scrub of the run's command string and input file, its boxes asked through Asked and its
// output written into Output.
scrub::ScrubRequest ProgramRequest(const RunFiles& Files, scrub::Prompt& Asked, InputFile& Input,
                                   OutputFile& Output);

}  // namespace app
