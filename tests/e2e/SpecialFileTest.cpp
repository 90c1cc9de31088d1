// Something other than a file where a run file belongs: a folder, a named pipe, a device, a
// socket. The run neither waits on it nor replaces it; it says which file and why, and ends.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// What stands at a path, to check that the run left it as it was.
std::string Kind(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "named pipe";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISCHR(st.st_mode)) return "device";
  return "file";
}

void MakeFolder(const std::string& path) { fs::create_directory(path); }
void MakeNamedPipe(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }
std::function<void(const std::string&)> LinkTo(const std::string& device) {
  return [device](const std::string& path) { fs::create_symlink(device, path); };
}
void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);  // the socket's name stays in the folder
}

struct SpecialCase {
  std::string name;
  std::string runFile;  // the run file that something else stands in for
  std::function<void(const std::string&)> make;
  std::string status;  // "%" stands for the program folder; "" none: the reason goes to stderr
  std::string output;  // ModData.txt; "-" not written
};

}  // namespace

TEST(SpecialFile, IsNeverWaitedOnNorReplaced) {
  const std::string kCannotRead = "ERROR\r\nCannot read file \"%RawData.txt\". It is ";
  const std::string kCannotWrite = "ERROR\r\nCannot write file \"%ModData.txt\". It is ";
  const SpecialCase cases[] = {
      {"input is a named pipe", "RawData.txt", MakeNamedPipe,
       kCannotRead + "a named pipe, not a regular file\r\n", "-"},
      {"input is a folder", "RawData.txt", MakeFolder,
       kCannotRead + "a folder, not a regular file\r\n", "-"},
      {"input is an endless device", "RawData.txt", LinkTo("/dev/zero"),
       kCannotRead + "a device, not a regular file\r\n", "-"},
      {"output is a named pipe", "ModData.txt", MakeNamedPipe,
       kCannotWrite + "a named pipe, not a regular file\r\n", "-"},
      {"output is a device that is always full", "ModData.txt", LinkTo("/dev/full"),
       kCannotWrite + "a device, not a regular file\r\n", "-"},
      {"output is a folder", "ModData.txt", MakeFolder,
       kCannotWrite + "a folder, not a regular file\r\n", "-"},
      {"output is a socket", "ModData.txt", MakeSocket,
       kCannotWrite + "a socket, not a regular file\r\n", "-"},
      // The trace is no reason to stop a run: it is skipped, as a trace held by another process.
      {"trace is a named pipe", "DBug.txt", MakeNamedPipe, "SUCCESS\r\n", "xby\r\n"},
      {"trace is the null device", "DBug.txt", LinkTo("/dev/null"), "SUCCESS\r\n", "xby\r\n"},
      // A status file no run may replace stops the run before it writes an output.
      {"status file is a named pipe", "ScrubSemaphore.txt", MakeNamedPipe, "", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    if (c.runFile != "RawData.txt") WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    const std::string special = folder.File(c.runFile);
    c.make(special);
    const std::string before = Kind(special);

    EXPECT_EQ(folder.Run("a=b", std::chrono::seconds(10)), 0);
    EXPECT_LT(folder.LastRunTime(), std::chrono::seconds(5));

    EXPECT_EQ(Kind(special), before);
    if (c.status.empty()) {
      EXPECT_NE(folder.Stderr().find("ScrubSemaphore.txt\". It is a named pipe, not a regular file"),
                std::string::npos)
          << folder.Stderr();
    } else {
      std::string status = c.status;
      if (const auto at = status.find('%'); at != std::string::npos)
        status.replace(at, 1, folder.File(""));
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), status);
    }
    if (c.output != "-") {
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.output);
    } else if (c.runFile != "ModData.txt") {
      EXPECT_FALSE(Exists(folder.File("ModData.txt")));
    }
    for (const auto& entry : fs::directory_iterator(folder.File("")))
      EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
  }
  // The devices are still devices: nothing was moved over them.
  EXPECT_EQ(Kind("/dev/full"), "device");
  EXPECT_EQ(Kind("/dev/null"), "device");
}

TEST(ReplacedOutput, KeepsItsLinkItsTargetAndItsPermissionBits) {
  ProgramFolder folder;
  TempFolder elsewhere;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  // A link to a file elsewhere, whose bits the creation mask would not give a new file.
  const std::string target = elsewhere.File("kept.txt");
  WriteFileBytes(target, "old output\r\n");
  chmod(target.c_str(), 0640);
  fs::create_symlink(target, folder.File("ModData.txt"));

  EXPECT_EQ(folder.Run("a=b"), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  EXPECT_EQ(Kind(folder.File("ModData.txt")), "link to " + target);
  EXPECT_EQ(ReadFileBytes(target), "xby\r\n");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A link that names a file not there yet: the file is made where the link points.
  fs::remove(folder.File("ModData.txt"));
  fs::create_symlink("later.txt", folder.File("ModData.txt"));
  EXPECT_EQ(folder.Run("a=c"), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("later.txt")), "xcy\r\n");
  EXPECT_EQ(Kind(folder.File("ModData.txt")), "link to later.txt");

  for (const fs::path& place : {fs::path(folder.File("")), elsewhere.Path()})
    for (const auto& entry : fs::directory_iterator(place))
      EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
}
