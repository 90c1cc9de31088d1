// Every example of the script authors' reference (docs/command-string.md) run with the real
// program, so that the reference cannot drift from what the program does. The document carries
// its own expected bytes; this file only knows how to read them (the notation is described at the
// top of the document).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kDocument = TESTS_SOURCE_DIR "/../docs/command-string.md";
const std::string kOpening = "```example";
const std::string kFolderMark = "{folder}";

struct Example {
  std::string title;
  int line = 0;                        // of the opening fence, for the failure message
  std::optional<std::string> command;  // none: started without an argument
  std::optional<std::string> input;    // none: no RawData.txt
  std::optional<std::string> output;   // none: no ModData.txt after the run
  std::string status;                  // may hold {folder}
  std::optional<std::string> locale;   // the locale the program runs in; none: the C locale
  std::string error;                   // why the block could not be read; empty when it could
};

std::string Name(const Example& e) {
  return "example \"" + e.title + "\" (docs/command-string.md, line " + std::to_string(e.line) +
         ")";
}

// A value between double quotes: ⏎ is CR LF; \r \n \t \0 \" \\ and \xHH as in C.
std::optional<std::string> Unquote(const std::string& text, std::string& error) {
  if (text.size() < 2 || text.front() != '"') {
    error = "a value is none or is written between double quotes: " + text;
    return std::nullopt;
  }
  static const std::string kReturn = "\xE2\x8F\x8E";  // ⏎ in UTF-8
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (i + 1 != text.size()) error = "text after the closing quote: " + text;
      return value;
    }
    if (text.compare(i, kReturn.size(), kReturn) == 0) {
      value += "\r\n";
      i += kReturn.size() - 1;
    } else if (c != '\\') {
      value += c;
    } else if (++i < text.size()) {
      switch (text[i]) {
        case 'r': value += '\r'; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case '0': value += '\0'; break;
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'x':
          if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
              std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            value += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
          }
          [[fallthrough]];
        default:
          error = "an unknown escape in " + text;
          return std::nullopt;
      }
    }
  }
  error = "no closing quote: " + text;
  return std::nullopt;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Reads one line of a block into the example; sets the example's error when it cannot.
void ReadLine(const std::string& line, Example& e, std::set<std::string>& seen) {
  const std::string text = Trimmed(line);
  if (text.empty() || text[0] == '#') return;  // blank lines and comments
  const auto colon = text.find(':');
  const std::string key = colon == std::string::npos ? text : text.substr(0, colon);
  if (key != "command" && key != "input" && key != "output" && key != "status" &&
      key != "locale") {
    e.error = "an unknown line: " + text;
    return;
  }
  if (!seen.insert(key).second) {
    e.error = "\"" + key + "\" given twice";
    return;
  }
  const std::string raw = Trimmed(text.substr(colon + 1));
  std::optional<std::string> value;
  if (raw != "none") {
    value = Unquote(raw, e.error);
    if (!value) return;
  } else if (key == "status") {
    e.error = "every run leaves a status";
    return;
  } else if (key == "locale") {
    e.error = "a locale line names a locale; leave it out for the C locale";
    return;
  }
  if (key == "command") e.command = value;
  if (key == "input") e.input = value;
  if (key == "output") e.output = value;
  if (key == "status") e.status = *value;
  if (key == "locale") e.locale = value;
}

std::vector<Example> ReadExamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Example> examples;
  std::string line;
  int number = 0;
  Example* open = nullptr;
  std::set<std::string> seen;
  while (std::getline(in, line)) {
    ++number;
    if (!open) {
      if (line.rfind(kOpening, 0) != 0) continue;
      examples.push_back({Trimmed(line.substr(kOpening.size())), number});
      open = &examples.back();
      seen.clear();
      if (open->title.empty()) open->error = "an example has a title after ```example";
    } else if (Trimmed(line) == "```") {
      for (const char* key : {"command", "input", "output", "status"})
        if (open->error.empty() && !seen.count(key))
          open->error = std::string("no \"") + key + "\" line";
      open = nullptr;
    } else if (open->error.empty()) {
      ReadLine(line, *open, seen);
    }
  }
  if (open) open->error = "the block is never closed";
  return examples;
}

}  // namespace

TEST(ReferenceExamples, AreThereAndWellFormed) {
  const std::vector<Example> examples = ReadExamples(kDocument);
  // A document that lost its examples, or their fences, must not pass by running nothing.
  ASSERT_GE(examples.size(), 10u) << "too few examples in " << kDocument;
  std::set<std::string> titles;
  for (const Example& e : examples) {
    EXPECT_EQ(e.error, "") << Name(e);
    EXPECT_TRUE(titles.insert(e.title).second) << Name(e) << ": the title is used twice";
  }
}

TEST(ReferenceExamples, RunAsWritten) {
  const std::vector<Example> examples = ReadExamples(kDocument);
  ASSERT_FALSE(examples.empty());
  // Each run waits for its start timer, so a few run side by side, each in a folder of its own.
  constexpr std::size_t kSideBySide = 8;
  for (std::size_t first = 0; first < examples.size(); first += kSideBySide) {
    struct Running {
      const Example* example;
      std::unique_ptr<ProgramFolder> folder;
      std::optional<ChildProcess> program;
    };
    std::vector<Running> batch;
    batch.reserve(kSideBySide);
    for (std::size_t i = first; i < std::min(examples.size(), first + kSideBySide); ++i) {
      const Example& e = examples[i];
      if (!e.error.empty()) continue;  // reported by the test above
      Running run{&e, std::make_unique<ProgramFolder>(), std::nullopt};
      if (e.input) WriteFileBytes(run.folder->File("RawData.txt"), *e.input);
      std::map<std::string, std::optional<std::string>> env;
      if (e.locale) env["LC_ALL"] = *e.locale;
      run.program.emplace(run.folder->Start(e.command, env));
      batch.push_back(std::move(run));
    }
    for (Running& run : batch) {
      const Example& e = *run.example;
      SCOPED_TRACE(Name(e));
      const ProgramFolder& folder = *run.folder;
      EXPECT_EQ(run.program->Wait(std::chrono::seconds(20)), 0) << "ended with another code";

      std::string status = e.status;
      for (auto at = status.find(kFolderMark); at != std::string::npos;
           at = status.find(kFolderMark, at))
        status.replace(at, kFolderMark.size(), folder.File(""));
      if (!Exists(folder.File("ScrubSemaphore.txt"))) {
        ADD_FAILURE() << "no ScrubSemaphore.txt";
        continue;
      }
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), status);

      if (!e.output) {
        EXPECT_FALSE(Exists(folder.File("ModData.txt"))) << "ModData.txt was written";
      } else if (!Exists(folder.File("ModData.txt"))) {
        ADD_FAILURE() << "no ModData.txt";
      } else {
        EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), *e.output);
      }
    }
  }
}
