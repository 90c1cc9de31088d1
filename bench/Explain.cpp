// Why a run takes its time: the replacement pairs of a run go through the engine's sequence over
// a text in pieces, as the scrub streams it, and what the sequence made of them is printed: its
// stages in order (the one-byte tables and the searched patterns), and the paths each took,
// counted. bench/compare --explain runs it beside each case; figures only, nothing fails.
//
//   quillomar_explain TEXT PAIRS [--ignore-case] [--code-page N] [--piece BYTES]
//
// PAIRS holds one pair a line, the pattern and its replacement in hexadecimal, a space between
// (an empty replacement is "-"). --ignore-case compares ASCII letters in either case, one byte a
// character, as the program does in a single-byte code page with such a text; with --code-page
// N (a Windows code page number, such as 65001 for UTF-8) it compares as that code page does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ByteTable.h"
#include "engine/CaseFolding.h"
#include "engine/Policy.h"
#include "engine/ReplaceSequence.h"
#include "platform/CodePage.h"

namespace {

class AsciiFolding final : public engine::CaseFolding {
 public:
  AsciiFolding() : upper_(engine::IdentityTable()) {
    for (int c = 'a'; c <= 'z'; ++c) upper_[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  }
  bool OneBytePerCharacter() const override { return true; }
  const engine::ByteTable& UpperTable() const override { return upper_; }
  std::size_t CharLength(std::string_view, std::size_t) const override { return 1; }
  std::uint32_t UpperChar(std::string_view s, std::size_t i, std::size_t) const override {
    return upper_[static_cast<unsigned char>(s[i])];
  }

 private:
  engine::ByteTable upper_;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string Shown(std::string_view s) {
  std::string shown = "\"";
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", b);
      shown += code;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

void PrintCounters(const engine::PathCounters& c, const char* indent) {
  const std::pair<const char*, std::size_t> rows[] = {
      {"pieces stepped byte by byte", c.piecesStepped},
      {"pieces searched", c.piecesSearched},
      {"pieces searched by character", c.piecesByCharacter},
      {"occurrences replaced", c.replacements},
      {"pieces copied by blocks", c.blockCopies},
      {"pieces the copy left to the search", c.copiesLeftToSearch},
      {"bytes compared in vain", c.bytesComparedInVain},
      {"hand-overs to Two-Way", c.twoWayHandOvers},
      {"pieces followed through the pairs", c.piecesFollowed},
      {"searches skipped (pattern absent)", c.patternsSkipped},
      {"table passes", c.tablePasses},
      {"table passes by blocks", c.tablePassesByBlocks},
      {"NUL stops", c.nulStops},
      {"one-byte pairs joined to a table", c.pairsJoinedToTables},
      {"pairs sharing the scan of one before", c.pairsSharingAPass},
      {"pieces scanned for a group", c.groupScans},
      {"group patterns a piece could not hold", c.groupMembersSkipped},
      {"pieces given in parts (growing pairs)", c.piecesCut},
  };
  for (const auto& [name, value] : rows)
    if (value) std::printf("%s%-36s %zu\n", indent, name, value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TEXT PAIRS [--ignore-case] [--code-page N] [--piece BYTES]\n",
                 argv[0]);
    return 2;
  }
  bool ignoreCase = false;
  unsigned codePage = 0;  // 0: ASCII letters, one byte a character
  std::size_t pieceSize = 64 * 1024;  // the scrub's own piece, unless the build chose another
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ignore-case") ignoreCase = true;
    else if (arg == "--code-page" && i + 1 < argc) codePage = std::strtoul(argv[++i], nullptr, 10);
    else if (arg == "--piece" && i + 1 < argc) pieceSize = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (pieceSize == 0) pieceSize = 1;

  std::ifstream pairsFile(argv[2]);
  std::string line;
  std::vector<std::pair<std::string, std::string>> pairBytes;
  while (std::getline(pairsFile, line)) {
    std::istringstream words(line);
    std::string from, to;
    if (!(words >> from >> to)) continue;
    pairBytes.emplace_back(FromHex(from), FromHex(to));
  }
  std::vector<engine::Replacement> pairs;
  for (const auto& [from, to] : pairBytes) pairs.push_back({from, to});

  const AsciiFolding ascii;
  std::unique_ptr<platform::CodePage> page;
  if (codePage != 0 && !(page = platform::CodePage::FromNumber(codePage))) {
    std::fprintf(stderr, "code page %u is not known here\n", codePage);
    return 2;
  }
  const engine::CaseFolding* folding = page ? static_cast<const engine::CaseFolding*>(page.get())
                                            : &ascii;
  engine::ReplaceSequenceStage sequence(pairs, ignoreCase ? folding : nullptr);

  std::ifstream text(argv[1], std::ios::binary);
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string piece(pieceSize, '\0');
  std::size_t bytesIn = 0, bytesOut = 0, pieces = 0;
  const auto start = std::chrono::steady_clock::now();
  while (text.read(piece.data(), static_cast<std::streamsize>(pieceSize)) || text.gcount() > 0) {
    const auto got = static_cast<std::size_t>(text.gcount());
    bytesIn += got;
    ++pieces;
    // As the scrub's chain runs it: what the pairs make is handed on, not gathered.
    sequence.TakeThen(std::string_view(piece.data(), got),
                      [&](std::string_view made) { bytesOut += made.size(); });
  }
  sequence.FinishThen([&](std::string_view made) { bytesOut += made.size(); });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const std::vector<engine::ReplaceSequenceStage::StageInfo> stages = sequence.Stages();
  std::size_t tables = 0, groups = 0;
  for (const auto& stage : stages) {
    tables += stage.table;
    groups += stage.pairs.size() > 1;
  }
  std::printf("  %zu pairs in %zu stages: %zu tables, %zu groups of pairs scanned at once, %zu "
              "single patterns; %zu pieces of %zu bytes\n",
              pairs.size(), stages.size(), tables, groups, stages.size() - tables - groups,
              pieces, pieceSize);
  std::printf("  %zu bytes in, %zu out, %.3f s in the sequence alone\n", bytesIn, bytesOut,
              seconds);
  std::printf("  thresholds: searched piece %zu, patterns worth following %zu, longest block "
              "copy %zu, in vain %zu per byte + %zu, group of %zu at most, largest piece made "
              "%zu\n",
              engine::policy::kSearchedPiece, engine::policy::kPatternsWorthFollowing,
              engine::policy::kLongestBlockCopied, engine::policy::kInVainPerBytePassed,
              engine::policy::kInVainAllowance, engine::policy::kGroupMembersAtMost,
              engine::policy::kLargestPieceMade);
  std::printf("  the whole sequence:\n");
  PrintCounters(sequence.Counters(), "    ");
  std::printf("  each stage:\n");
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const auto& stage = stages[i];
    if (stage.table)
      std::printf("   %3zu table changing %d bytes\n", i + 1, stage.bytesChanged);
    else if (stage.pairs.size() == 1)
      std::printf("   %3zu %s -> %s\n", i + 1, Shown(stage.pairs[0].from).c_str(),
                  Shown(stage.pairs[0].to).c_str());
    else {
      std::printf("   %3zu a group of %zu pairs in one scan:", i + 1, stage.pairs.size());
      for (const auto& pair : stage.pairs)
        std::printf(" %s -> %s", Shown(pair.from).c_str(), Shown(pair.to).c_str());
      std::printf("\n");
    }
    PrintCounters(stage.counters, "         ");
  }
  return 0;
}
