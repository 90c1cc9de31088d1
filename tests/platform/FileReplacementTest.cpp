// Replacing a run file on Linux: the room taken before the text is known, a text written in
// pieces, the temporary file gone whatever happens (a full disk too), read-only files left
// alone, an in-place write that fails leaving nothing half written, folders deeper than the
// system's path limit, and what dead runs left.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "tests/platform/FailingCall.h"
#include "tests/platform/RaisedMessage.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TempFolder.h"

using platform::EInOutError;
using platform::FileReplacement;

namespace {

// A folder on a small disk of its own, a tmpfs mounted over it in a mount namespace of this test
// process (which needs root), so that the disk fills up as a real one does and nothing of it
// outlives the process.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::size_t kib) : folder_(folder) {
    static const bool ownNamespace =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string size = "size=" + std::to_string(kib) + "k";
    mounted_ = ownNamespace && mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }

  // Takes every free block with a file of that name: nothing new can be written afterwards.
  void Fill(const std::string& name) const {
    const int fd = open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    static const char kBlock[4096] = {};
    while (write(fd, kBlock, sizeof kBlock) > 0) {
    }
    while (write(fd, kBlock, 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Removes a tree through descriptors: its full paths may be longer than the system takes.
void RemoveTree(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  DIR* dir = fdopendir(fd);
  while (const dirent* entry = readdir(dir)) {
    if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
    if (entry->d_type == DT_DIR)
      RemoveTree(fd, entry->d_name);
    else
      EXPECT_EQ(unlinkat(fd, entry->d_name, 0), 0) << entry->d_name;
  }
  closedir(dir);
  EXPECT_EQ(unlinkat(parent, name, AT_REMOVEDIR), 0) << std::strerror(errno);
}

}  // namespace

TEST(FileReplacement, TakesItsRoomAtOnceAndLeavesExactlyTheTextAfterCommit) {
  TempFolder folder;
  const std::string file = folder.File("ScrubSemaphore.txt");
  WriteFileBytes(file, "old report\r\n");
  FileReplacement replacement(file, 100000);  // more than one write of zeros
  // The room is in a temporary file beside the file; the file itself is untouched meanwhile.
  const std::vector<std::string> during = Names(folder.Path());
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / during[1]), 100000u) << during[1];
  EXPECT_EQ(ReadFileBytes(file), "old report\r\n");

  replacement.Commit("SUCCESS\r\n");
  EXPECT_EQ(ReadFileBytes(file), "SUCCESS\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ScrubSemaphore.txt"});
}

TEST(FileReplacement, OneNeverCommittedOrFailingLeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  const std::string file = folder.File("ModData.txt");
  WriteFileBytes(file, "old text\r\n");
  { FileReplacement unused(file, 100); }
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
  {
    FileReplacement dropped(file, 0);
    dropped.Write("the first half of a new text, ");
    dropped.Write("and never the second");
  }
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});

  for (const char* call : {"lseek", "write", "ftruncate", "close", "rename"}) {
    SCOPED_TRACE(call);
    FileReplacement replacement(file, 0);
    FailingCall failing(call, ENOSPC);
    EXPECT_THROW(replacement.Commit("new text\r\n"), EInOutError);
  }
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
}

TEST(FileReplacement, ATextWrittenInPiecesIsExactlyThoseBytesAndTheOldFileLastsUntilCommit) {
  struct Case {
    std::string name;
    std::size_t room;
    std::vector<std::string> pieces;
  };
  std::vector<std::string> many;  // short pieces of every length up to 12, empty ones among them
  for (int i = 0; i < 2000; ++i) many.push_back(std::string(i % 13, static_cast<char>('a' + i % 26)));
  const Case cases[] = {
      {"no piece: an empty text over the room", 100, {}},
      {"only empty pieces", 100, {"", "", ""}},
      {"shorter than the room", 100000, {"", "SUCCESS", "", "\r\n", std::string("a\0b\r\n", 5)}},
      {"longer than the room", 10, {"first line\r\n", "", std::string(200000, 'x'), "", "end"}},
      {"many short pieces, no room", 0, many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string file = folder.File("ModData.txt");
    const std::string old = "old text\r\n";
    WriteFileBytes(file, old);
    // A reader that opened the file before the replacement keeps reading the old text whole.
    const int earlyReader = open(file.c_str(), O_RDONLY);
    ASSERT_GE(earlyReader, 0);

    FileReplacement replacement(file, c.room);
    std::string text;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      replacement.Write(c.pieces[i]);
      text += c.pieces[i];
      if (i % 100 == 0) {
        ASSERT_EQ(ReadFileBytes(file), old) << "after piece " << i;
      }
    }
    EXPECT_EQ(ReadFileBytes(file), old);
    replacement.Commit();

    EXPECT_EQ(ReadFileBytes(file), text);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
    char seen[64] = {};
    EXPECT_EQ(read(earlyReader, seen, sizeof seen), static_cast<ssize_t>(old.size()));
    EXPECT_EQ(std::string(seen), old);
    close(earlyReader);
    EXPECT_THROW(replacement.Commit(), std::logic_error);
  }
}

TEST(FileReplacement, AFailedWriteEndsTheReplacementAndEveryLaterCallRaisesItAgain) {
  TempFolder folder;
  const std::string file = folder.File("ModData.txt");
  WriteFileBytes(file, "old text\r\n");
  FileReplacement replacement(file, 0);
  replacement.Write("the first part, written\r\n");
  const std::string expected = platform::FileErrorMessage("write", file, ENOSPC);
  {
    FailingCall failing("write", ENOSPC);
    EXPECT_EQ(RaisedMessage([&] { replacement.Write("the second part"); }), expected);
  }
  // The temporary file goes at once, not when the replacement is dropped.
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
  // Nothing asked of it afterwards can pass the first part off as the whole text.
  EXPECT_EQ(RaisedMessage([&] { replacement.Write("more"); }), expected);
  EXPECT_EQ(RaisedMessage([&] { replacement.Commit(); }), expected);
  EXPECT_EQ(RaisedMessage([&] { replacement.Commit("a whole text"); }), expected);
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
}

TEST(FileReplacement, OnAFullDiskTheRoomTakesTheTextAndAPieceBeyondItFailsCleanly) {
  TempFolder folder;
  const std::string diskFolder = folder.File("disk");
  std::filesystem::create_directory(diskFolder);
  const SmallDisk disk(diskFolder, 512);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small disk here (mounting needs root)";
  const std::string file = diskFolder + "/ModData.txt";
  WriteFileBytes(file, "old text\r\n");

  constexpr std::size_t kRoom = 64 << 10;
  FileReplacement replacement(file, kRoom);
  disk.Fill("filler");
  // Not one block is free, yet the room takes a text of its size in pieces of any size...
  std::size_t written = 0;
  for (std::size_t i = 0; written < kRoom; ++i) {
    const std::size_t size = std::min(i * 37 % 5000, kRoom - written);
    replacement.Write(std::string(size, static_cast<char>('a' + i % 26)));
    written += size;
  }
  // ...and no more.
  const std::string expected = platform::FileErrorMessage("write", file, ENOSPC);
  EXPECT_EQ(RaisedMessage([&] { replacement.Write(std::string(8192, 'z')); }), expected);
  EXPECT_EQ(Names(diskFolder), (std::vector<std::string>{"ModData.txt", "filler"}));
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  // Its room is free again while the failed replacement lives: a report of the failure fits.
  platform::ReplaceWholeFile(diskFolder + "/ScrubSemaphore.txt", "ERROR\r\n" + expected);
  EXPECT_EQ(RaisedMessage([&] { replacement.Commit(); }), expected);
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  EXPECT_EQ(Names(diskFolder),
            (std::vector<std::string>{"ModData.txt", "ScrubSemaphore.txt", "filler"}));
}

TEST(FileReplacement, AFileTheUserMayNotWriteIsNotReplaced) {
  TempFolder folder;
  const std::string file = folder.File("ModData.txt");
  WriteFileBytes(file, "kept\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  if (geteuid() == 0) {
    // Root may write any file, and so replaces it, keeping its mode.
    platform::ReplaceWholeFile(file, "new\r\n");
    EXPECT_EQ(ReadFileBytes(file), "new\r\n");
  } else {
    try {
      platform::ReplaceWholeFile(file, "new\r\n");
      ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file + "\". It is read-only");
    }
    EXPECT_EQ(ReadFileBytes(file), "kept\r\n");
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
}

TEST(WriteFileInPlace, AWriteThatFailsLeavesNoFileHalfWritten) {
  TempFolder folder;
  const std::string created = folder.File("new.txt");
  const std::string existing = folder.File("old.txt");
  WriteFileBytes(existing, "an older report\r\n");
  {
    FailingCall failing("write", ENOSPC);
    // A file it made is removed; one it has not yet changed is kept as it was.
    EXPECT_THROW(platform::WriteFileInPlace(created, "ERROR\r\n"), EInOutError);
    EXPECT_THROW(platform::WriteFileInPlace(existing, "ERROR\r\n"), EInOutError);
  }
  EXPECT_FALSE(Exists(created));
  EXPECT_EQ(ReadFileBytes(existing), "an older report\r\n");
  {
    // Written, then not cut to its length: the file is no longer the old one nor the new one.
    FailingCall failing("ftruncate", EIO);
    EXPECT_THROW(platform::WriteFileInPlace(existing, "ERROR\r\n"), EInOutError);
  }
  EXPECT_FALSE(Exists(existing));
}

// The system may write fewer bytes than it was asked, or none. Each way of writing a file goes on
// after a short write until the text is whole; a write of nothing ends it at once with an error
// naming the file, the earlier text kept and no empty or partial file left.
TEST(FileWriting, AShortWriteIsContinuedAndAWriteOfNothingEndsItNamingTheFile) {
  using platform::posix::kShortWrite;
  using platform::posix::kZeroWrite;
  struct Writer {
    const char* name;
    std::function<void(const std::string& path, const std::string& text)> write;
  };
  const Writer writers[] = {
      {"a replacement with room, in pieces",
       [](const std::string& path, const std::string& text) {
         FileReplacement replacement(path, 70000);  // the room itself in more than one write
         replacement.Write(text.substr(0, 7));
         replacement.Write(text.substr(7));
         replacement.Commit();
       }},
      {"a write in place", platform::WriteFileInPlace},
  };
  const std::string text = "SUCCESS\r\n" + std::string(100000, 'x') + "\r\n";
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    TempFolder folder;
    const std::string file = folder.File("report.txt");
    WriteFileBytes(file, "an older report\r\n");
    {
      FailingCall shortWrites("write", kShortWrite);
      writer.write(file, text);
      EXPECT_GT(shortWrites.Calls(), 3);
    }
    EXPECT_EQ(ReadFileBytes(file), text);

    for (const std::string& path : {file, folder.File("new.txt")}) {
      FailingCall writesNothing("write", kZeroWrite);
      EXPECT_EQ(RaisedMessage([&] { writer.write(path, "ERROR\r\n"); }),
                platform::FileErrorMessage("write", path, EIO));
      EXPECT_LT(writesNothing.Calls(), FailingCall::kGivesUpAfter);
    }
    EXPECT_EQ(ReadFileBytes(file), text);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"report.txt"});
  }
}

namespace {

// The id of a process that has ended: a child that exits at once, waited for.
pid_t DeadProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  EXPECT_GT(child, 0) << std::strerror(errno);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return child;
}

}  // namespace

TEST(FileReplacement, OnlyTheTemporaryFilesOfDeadRunsOfThatFileAreRemoved) {
  TempFolder folder;
  const std::string dead = std::to_string(DeadProcessId());
  struct Case { std::string name; bool kept; };
  const Case cases[] = {
      {"ModData.txt." + dead + ".tmp", false},
      // Shaped like a temporary file, but another file's: a name as long as ModData.txt's.
      {"RawData.txt." + dead + ".tmp", true},
      {"XModData.txt." + dead + ".tmp", true},
      // The work of runs that are alive: the parent of this test, and this test itself.
      {"ModData.txt." + std::to_string(getppid()) + ".tmp", true},
      {"ModData.txt." + std::to_string(getpid()) + ".tmp", true},
      // Not a process id, or more after it.
      {"ModData.txt.x" + dead + ".tmp", true},
      {"ModData.txt..tmp", true},
      {"ModData.txt." + dead + ".tmp.old", true},
      {"ModData.txt", true},
  };
  for (const Case& c : cases) WriteFileBytes(folder.File(c.name), "half");
  platform::RemoveTemporariesOfDeadRuns(folder.File("ModData.txt"));
  for (const Case& c : cases) EXPECT_EQ(Exists(folder.File(c.name)), c.kept) << c.name;
}

TEST(FileReplacement, WorksInAFolderDeeperThanThePathLimit) {
  TempFolder root;
  // Folders made one inside the other through descriptors, as no full path of them can be
  // given to the system at once.
  std::string deep = root.Path().string();
  int dir = open(deep.c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  const std::string name(200, 'd');
  while (deep.size() < PATH_MAX + 300) {
    ASSERT_EQ(mkdirat(dir, name.c_str(), 0755), 0) << std::strerror(errno);
    const int next = openat(dir, name.c_str(), O_PATH | O_DIRECTORY);
    close(dir);
    dir = next;
    deep += "/" + name;
  }
  const std::string file = deep + "/ModData.txt";
  platform::ReplaceWholeFile(file, "first\r\n");
  platform::ReplaceWholeFile(file, "second\r\n");
  // The platform's reader reaches the file where the C library's cannot.
  platform::FileReader reader(file);
  char read[64];
  EXPECT_EQ(std::string(read, reader.Read(read, sizeof read)), "second\r\n");
  platform::RemoveTemporariesOfDeadRuns(file);
  close(dir);
  const int top = open(root.Path().c_str(), O_PATH | O_DIRECTORY);
  RemoveTree(top, name.c_str());
  close(top);
}

TEST(FileReplacement, ALeftoverOfAKilledProcessOfTheSameIdIsReplacedNotInTheWay) {
  TempFolder folder;
  const std::string file = folder.File("RawData.txt");
  WriteFileBytes(file, "old\r\n");
  // What a killed run of this process id left: the replacement makes its file new over it.
  const std::string leftover = file + "." + std::to_string(getpid()) + ".tmp";
  WriteFileBytes(leftover, "half a text");
  platform::ReplaceWholeFile(file, "new\r\n");
  EXPECT_EQ(ReadFileBytes(file), "new\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"RawData.txt"});
}

TEST(FileReplacement, ANameTooLongForItsTemporaryIsReportedWithTheTemporarysName) {
  TempFolder folder;
  // Fits the system's limit of 255 bytes a name; its temporary name does not.
  const std::string file = folder.File(std::string(250, 'n'));
  try {
    platform::ReplaceWholeFile(file, "text");
    ADD_FAILURE() << "a temporary name longer than the system takes was made";
  } catch (const EInOutError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(file + "." + std::to_string(getpid()) + ".tmp"), std::string::npos)
        << message;
  }
  EXPECT_TRUE(Names(folder.Path()).empty());
}
