/*
 * Asks the form whether files in the run's own folder are in use, covering missing, free and
 * read-only files and one that a child process holds open for part of the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/FormFixture.h"

TEST(IsFileInUse, FreeMissingAndFolderPathsAreNotInUse) {
  InProcessRun run("a=b");
  run.Start();
  auto& f = run.Form();
  EXPECT_FALSE(f.IsFileInUse(run.File("nothing-here.txt")));
  EXPECT_FALSE(f.IsFileInUse(run.File("")));  // the program folder itself

  const std::string free = run.File("free.txt");
  WriteFileBytes(free, "contents");
  struct stat before {};
  // Taken after the write, so that a difference found later comes from the checks and not from the
  // set-up.
  stat(free.c_str(), &before);
  EXPECT_FALSE(f.IsFileInUse(free));
  EXPECT_FALSE(f.IsFileInUse(free));  // the test closes its handle: a second test agrees
  struct stat after {};
  stat(free.c_str(), &after);
  EXPECT_EQ(ReadFileBytes(free), "contents");
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(IsFileInUse, AFileAnotherProcessHoldsIsInUseUntilReleased) {
  InProcessRun run("a=b");
  run.Start();
  auto& f = run.Form();
  const std::string held = run.File("held.txt");
  WriteFileBytes(held, "x");
  {
    ChildProcess holder = HoldOpen(held);
    // The child opens the file in its own time; without this wait the check could run before the
    // file is held.
    ASSERT_TRUE(WaitUntilOpened(holder.Pid(), held, std::chrono::seconds(5)));
    EXPECT_TRUE(f.IsFileInUse(held));
  }
  EXPECT_FALSE(f.IsFileInUse(held));
}

TEST(IsFileInUse, AFileThatMayNotBeWrittenIsInUse) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  InProcessRun run("a=b");
  run.Start();
  const std::string readOnly = run.File("ro.txt");
  WriteFileBytes(readOnly, "x");
  chmod(readOnly.c_str(), 0444);
  EXPECT_TRUE(run.Form().IsFileInUse(readOnly));
}
