// Reading a file in pieces on Linux: every byte once, in order, whatever the size of the pieces;
// the end told by 0 alone; and the same refusals and messages as reading the file whole, since
// both open it the same way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "tests/platform/FailingCall.h"
#include "tests/platform/RaisedMessage.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TempFolder.h"

using platform::EInOutError;
using platform::FileReader;

namespace {

// The file read through a reader in pieces of at most `room` bytes, each checked on the way.
std::string ReadInPieces(FileReader& reader, std::size_t room) {
  std::string text;
  std::vector<char> buffer(room);
  for (;;) {
    const std::size_t n = reader.Read(buffer.data(), room);
    EXPECT_LE(n, room);
    if (n == 0) break;
    text.append(buffer.data(), n);
  }
  return text;
}

}  // namespace

TEST(FileReader, GivesTheFilesBytesInPiecesOfAnySizeAndThenOnlyZero) {
  TempFolder folder;
  for (const std::size_t fileSize : {std::size_t{0}, std::size_t{1}, std::size_t{10007}}) {
    const std::string file = folder.File("RawData.txt");
    const std::string bytes = MixedBytes(fileSize);
    WriteFileBytes(file, bytes);
    for (const std::size_t room : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                   fileSize + 1, std::size_t{1} << 20}) {
      SCOPED_TRACE("a file of " + std::to_string(fileSize) + " bytes in pieces of " +
                   std::to_string(room));
      FileReader reader(file);
      EXPECT_EQ(reader.SizeWhenOpened(), fileSize);
      EXPECT_EQ(ReadInPieces(reader, room), bytes);
      char more[16];
      EXPECT_EQ(reader.Read(more, sizeof more), 0u) << "the end is told again";
    }
  }
}

TEST(FileReader, RefusesWhatReadingTheFileWholeRefusesInTheSameWords) {
  TempFolder folder;
  const std::string pipe = folder.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  // A pipe with no writer would block an open that waits for one: end the test rather than
  // hang it.
  alarm(30);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {folder.File("missing.txt"),
       "Cannot open file \"" + folder.File("missing.txt") + "\". No such file or directory"},
      {folder.File(""), "Cannot read file \"" + folder.File("") +
                            "\". It is a folder, not a regular file"},
      {pipe, "Cannot read file \"" + pipe + "\". It is a named pipe, not a regular file"},
      {"/dev/null", "Cannot read file \"/dev/null\". It is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RaisedMessage([&] { FileReader reader(c.path); }), c.message);
  }
  alarm(0);
}

TEST(FileReader, AReadThatFailsIsRaisedNamingTheFile) {
  TempFolder folder;
  const std::string file = folder.File("RawData.txt");
  WriteFileBytes(file, "text\r\n");
  FileReader reader(file);
  const std::string expected = "Cannot read file \"" + file + "\". Input/output error";
  FailingCall failing("read", EIO);
  char into[16];
  EXPECT_EQ(RaisedMessage([&] { reader.Read(into, sizeof into); }), expected);
}

TEST(FileReader, RewindReadsTheFileItOpenedAndAChangeIsToldNamingIt) {
  TempFolder folder;
  const std::string file = folder.File("RawData.txt");
  const auto readAll = [](FileReader& reader) {
    std::string text;
    char into[4];
    while (const std::size_t n = reader.Read(into, sizeof into)) text.append(into, n);
    return text;
  };
  const std::string changed = "Cannot read file \"" + file +
                              "\". It changed while it was read: write it whole before the run "
                              "starts and leave it until the run has ended";
  {
    WriteFileBytes(file, "first text\r\n");
    FileReader reader(file);
    EXPECT_EQ(readAll(reader), "first text\r\n");
    EXPECT_NO_THROW(reader.CheckUnchanged());
    // Another file renamed into its place: the reader goes on with the one it opened.
    WriteFileBytes(file + ".new", "second\r\n");
    ASSERT_EQ(rename((file + ".new").c_str(), file.c_str()), 0);
    reader.Rewind();
    EXPECT_EQ(readAll(reader), "first text\r\n");
    EXPECT_EQ(RaisedMessage([&] { reader.CheckUnchanged(); }), changed);
  }
  {
    WriteFileBytes(file, "first text\r\n");
    FileReader reader(file);
    // Written in place, the same length.
    const int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "F", 1, 0), 1);
    close(fd);
    EXPECT_EQ(RaisedMessage([&] { reader.CheckUnchanged(); }), changed);
  }
}
