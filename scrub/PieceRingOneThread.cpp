// The ring's adapters where the build has no threads (PieceRing.h): the source as it is, and the
// writes straight into the sink.
#include "scrub/PieceRing.h"

namespace scrub {

namespace {

class Straight final : public TextSink {
 public:
  explicit Straight(TextSink& Sink) : sink_(Sink) {}
  void Write(std::string_view Piece) override { sink_.Write(Piece); }
  void Flush() override { sink_.Flush(); }

 private:
  TextSink& sink_;
};

}  // namespace

std::unique_ptr<TextSource> ReadAhead(std::unique_ptr<TextSource> Source, std::size_t) {
  return Source;
}

std::unique_ptr<TextSink> WriteBehind(TextSink& Sink, std::size_t) {
  return std::make_unique<Straight>(Sink);
}

}  // namespace scrub
