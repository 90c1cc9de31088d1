// Replacing a run file on Linux: the room taken before the text is known, the temporary file
// gone whatever happens, read-only files left alone, an in-place write that fails leaving
// nothing half written, folders deeper than the system's path limit, and what dead runs left.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/posix/SystemCalls.h"
#include "tests/support/TempFolder.h"

using platform::EInOutError;
using platform::FileReplacement;

namespace {

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Fails every call of one kind (say "write") while it lives.
class FailingCall {
 public:
  FailingCall(const char* call, int error) {
    call_ = call;
    error_ = error;
    platform::posix::SetFaultHook(
        [](const char* made) { return std::strcmp(made, call_) == 0 ? error_ : 0; });
  }
  ~FailingCall() { platform::posix::SetFaultHook(nullptr); }

 private:
  static inline const char* call_ = nullptr;
  static inline int error_ = 0;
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

  for (const char* call : {"lseek", "write", "ftruncate", "close", "rename"}) {
    SCOPED_TRACE(call);
    FileReplacement replacement(file, 0);
    FailingCall failing(call, ENOSPC);
    EXPECT_THROW(replacement.Commit("new text\r\n"), EInOutError);
  }
  EXPECT_EQ(ReadFileBytes(file), "old text\r\n");
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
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
  EXPECT_EQ(platform::ReadWholeFile(file), "second\r\n");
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
