// The in-use test the program makes of its run files: a file is in use when another process
// holds it or it may not be written; a missing file or a folder is not, and testing changes
// nothing of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileInUse.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

using platform::FileInUse;

TEST(FileInUse, FreeMissingAndFolderPathsAreNotInUse) {
  TempFolder folder;
  EXPECT_FALSE(FileInUse(folder.File("nothing-here.txt")));
  EXPECT_FALSE(FileInUse(folder.File("")));  // the folder itself

  const std::string free = folder.File("free.txt");
  WriteFileBytes(free, "contents");
  struct stat before {};
  stat(free.c_str(), &before);
  EXPECT_FALSE(FileInUse(free));
  EXPECT_FALSE(FileInUse(free));  // the test closes its handle: a second test agrees
  struct stat after {};
  stat(free.c_str(), &after);
  EXPECT_EQ(ReadFileBytes(free), "contents");
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(FileInUse, AFileAnotherProcessHoldsIsInUseUntilReleased) {
  TempFolder folder;
  const std::string held = folder.File("held.txt");
  WriteFileBytes(held, "x");
  {
    ChildProcess holder = HoldOpen(held);
    ASSERT_TRUE(WaitUntilOpened(holder.Pid(), held, std::chrono::seconds(5)));
    EXPECT_TRUE(FileInUse(held));
  }
  EXPECT_FALSE(FileInUse(held));
}

TEST(FileInUse, AFileThatMayNotBeWrittenIsInUse) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  TempFolder folder;
  const std::string readOnly = folder.File("ro.txt");
  WriteFileBytes(readOnly, "x");
  chmod(readOnly.c_str(), 0444);
  EXPECT_TRUE(FileInUse(readOnly));
}
