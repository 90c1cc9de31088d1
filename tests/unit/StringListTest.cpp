/*
 * Checks how a string list reads text into lines and writes them back with CR LF after each, first
 * in memory through SetText and Text, then through files in a temporary folder. The file tests
 * compare raw bytes, and failures must arrive as EInOutError.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "tests/support/TempFolder.h"

using namespace platform;

TEST(StringList, LineBreakRule) {
  using namespace std::string_literals;
  struct Case { std::string in, out; };
  // In "a\r\r\n" the first CR has no LF after it and ends "a" alone; the second pairs with the LF
  // and ends an empty line, so two line ends come out.
  const Case cases[] = {
      {"", ""},
      {"a", "a\r\n"},                       // a last line without a line end is a line
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},               // lone LF
      {"a\rb", "a\r\nb\r\n"},               // lone CR
      {"a\n\rb", "a\r\n\r\nb\r\n"},         // LF then CR: two line ends
      {"a\r\r\n", "a\r\n\r\n"},
      {"\r\n", "\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"ab\0cd\n"s, "ab\r\n"},              // nothing after a NUL
      {"\0ab"s, ""},
      {"x\r", "x\r\n"},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.in);
    EXPECT_EQ(list.Text(), c.out) << testing::PrintToString(c.in);
  }
}

TEST(StringList, LoadsAndSavesBytes) {
  TempFolder folder;
  const std::string in = folder.File("in.txt"), out = folder.File("out.txt");
  // The explicit length of 19 keeps the NUL and "rest" in the file; without it the literal would
  // end at the NUL and the stop there would go untested.
  WriteFileBytes(in, std::string("one\ntwo\rthree\xE9\0rest", 19));
  WriteFileBytes(out, "previous longer content that must go away");
  TStringList list;
  list.LoadFromFile(in);
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\xE9\r\n");
  list.SaveToFile(out);
  EXPECT_EQ(ReadFileBytes(out), "one\r\ntwo\r\nthree\xE9\r\n");

  // An empty list must leave a file of zero bytes, replacing what the previous save wrote.
  TStringList empty;
  empty.SaveToFile(out);
  EXPECT_EQ(ReadFileBytes(out), "");
}

TEST(StringList, FileErrorsNameTheFileAndTheReason) {
  TempFolder folder;
  TStringList list;
  const std::string missing = folder.File("RawData.txt");
  try {
    list.LoadFromFile(missing);
    FAIL() << "loaded a missing file";
  } catch (const EInOutError& e) {
    // The message must hold the path as it was passed in, and the system's own reason.
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  const std::string noFolder = folder.File("gone/ModData.txt");
  try {
    list.SaveToFile(noFolder);
    FAIL() << "saved into a missing folder";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(noFolder), std::string::npos) << e.what();
  }
  // Linux lets a folder be opened for reading and fails only at the read, so a successful open
  // proves nothing.
  EXPECT_THROW(list.LoadFromFile(folder.Path().string()), EInOutError);  // a folder is no file
}
