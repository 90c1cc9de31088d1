#include "SmallScrubs.h"

#include <random>

namespace {

const char* const kWords[] = {"Hello",  "World", "alpha",  "beta",   "gamma", "delta",
                              "record", "field", "amount", "total",  "name",  "item",
                              "Street", "City",  "status", "report", "value", "number"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

class Draw {
 public:
  explicit Draw(std::uint32_t Seed) : rng_(Seed) {}
  // A whole number from Low to High, both included.
  int Between(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(rng_); }
  bool OneIn(int N) { return Between(1, N) == 1; }
  std::string Word() { return kWords[static_cast<std::size_t>(Between(0, kWordCount - 1))]; }

 private:
  std::mt19937 rng_;
};

// A line of words, some in parentheses or quotes or with an amount, as cells of a sheet hold.
std::string Line(Draw& Random) {
  std::string line;
  const int words = Random.Between(3, 9);
  for (int w = 0; w < words; ++w) {
    if (w > 0) line += ' ';
    // Appended piece by piece: GCC 12 warns, wrongly, of an overlap in "(" + word.
    switch (Random.Between(0, 9)) {
      case 0: line.append("(").append(Random.Word()).append(")"); break;
      case 1: line.append("\"").append(Random.Word()).append("\""); break;
      case 2: line.append("$").append(std::to_string(Random.Between(1, 999))); break;
      default: line += Random.Word();
    }
  }
  return line;
}

// A replacement as a script writes it: a word, nothing, or words joined by a coded space.
std::string Replacement(Draw& Random) {
  switch (Random.Between(0, 5)) {
    case 0: return "::NUL";
    case 1: return Random.Word() + "::SP" + Random.Word();
    default: return Random.Word() + std::to_string(Random.Between(0, 9));
  }
}

SmallScrub OneScrub(std::size_t Number, Draw& Random) {
  SmallScrub scrub;
  const int lines = Random.Between(2, 5);
  // Most cells come with Windows line ends; some from elsewhere with bare line feeds.
  const std::string lineEnd = Random.OneIn(4) ? "\n" : "\r\n";
  scrub.Text = "Row " + std::to_string(Number) + lineEnd;
  for (int l = 1; l < lines; ++l) scrub.Text += Line(Random) + lineEnd;

  std::string& command = scrub.Command;
  auto add = [&command](const std::string& Element) {
    if (!command.empty()) command += '|';
    command += Element;
  };
  if (Random.OneIn(5)) add("::RCS=F");
  if (Random.OneIn(8)) add("::STT=" + Random.Word());
  if (Random.OneIn(25)) add("::STF=zebra");  // not there: an error, and the whole text scrubbed
  if (Random.OneIn(25)) add("::STP=" + std::to_string(Random.Between(1, 40)));
  if (Random.OneIn(3)) add("::CR=::NUL|::LF=::SP");
  const int pairs = Random.Between(2, 4);
  for (int p = 0; p < pairs; ++p) add(Random.Word() + "=" + Replacement(Random));
  if (Random.OneIn(4)) add("::LP=[|::RP=]");
  return scrub;
}

}  // namespace

std::vector<SmallScrub> MakeSmallScrubs(std::size_t Count, std::uint32_t Seed) {
  Draw random(Seed);
  std::vector<SmallScrub> scrubs;
  scrubs.reserve(Count);
  for (std::size_t n = 0; n < Count; ++n) scrubs.push_back(OneScrub(n + 1, random));
  return scrubs;
}
