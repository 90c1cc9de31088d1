// Runs at the system's limits: a program folder as deep as the system lets a program run from,
// a file name too long for the system, and a text too large for the memory the run may take.
// Each ends with a status report whose words say what happened.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/ExpectedTexts.h"
#include "tests/support/ProgramFolder.h"

namespace {

// A program folder nested so deep that the full names of its run files pass the system's path
// limit, though the program's own still fits (the system runs no program past it). Made, read
// and removed through descriptors, as the plain calls refuse such names.
class DeepProgramFolder {
 public:
  explicit DeepProgramFolder(const std::string& program) {
    top_ = ::open(root_.Path().c_str(), O_PATH | O_DIRECTORY);
    int dir = ::dup(top_);
    path_ = root_.Path().string();
    // The program's path stays below the limit, its temporary files' beyond it.
    const std::size_t depth = PATH_MAX - 16;
    while (path_.size() < depth) {
      const std::string name(std::min<std::size_t>(200, depth - path_.size() - 1), 'd');
      EXPECT_EQ(::mkdirat(dir, name.c_str(), 0755), 0) << std::strerror(errno);
      const int next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY);
      ::close(dir);
      dir = next;
      path_ += "/" + name;
      names_.push_back(name);
    }
    folder_ = dir;
    Write("Quillomar", ReadFileBytes(program), 0755);
  }
  ~DeepProgramFolder() {
    ::close(folder_);
    RemoveTree(top_, names_.front().c_str());
    ::close(top_);
  }

  std::string Program() const { return path_ + "/Quillomar"; }
  std::string Folder() const { return path_ + "/"; }

  void Write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  std::string Read(const std::string& name) const {
    const int fd = ::openat(folder_, name.c_str(), O_RDONLY);
    if (fd < 0) return "(" + name + " missing)";
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fd);
    return bytes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DIR* dir = ::fdopendir(::openat(folder_, ".", O_RDONLY | O_DIRECTORY));
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static void RemoveTree(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY);
    DIR* dir = ::fdopendir(fd);
    while (const dirent* entry = ::readdir(dir)) {
      if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
      if (entry->d_type == DT_DIR)
        RemoveTree(fd, entry->d_name);
      else
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
  }

  TempFolder root_;
  int top_ = -1, folder_ = -1;
  std::string path_;
  std::vector<std::string> names_;
};

// Whether this build runs under AddressSanitizer, which cannot run in a limited address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

std::optional<int> RunHeadless(const std::vector<std::string>& argv, const std::string& stderrFile) {
  ChildProcess::Options options;
  options.Argv = argv;
  options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                 {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C"}};
  options.StderrFile = stderrFile;
  return ChildProcess(options).Wait(std::chrono::seconds(60));
}

}  // namespace

TEST(LimitsRun, AProgramFolderWhoseRunFilesPassThePathLimitWorks) {
  ProgramFolder source;  // a copy of the program to take it from
  DeepProgramFolder deep(source.File("Quillomar"));
  ASSERT_GT(deep.Folder().size() + std::string("ScrubSemaphore.txt").size(), PATH_MAX);
  deep.Write("RawData.txt", "xay\r\n");
  deep.Write("ModData.txt", "old\r\n");
  deep.Write("ScrubSemaphore.txt", "old\r\n");
  TempFolder scratch;
  EXPECT_EQ(RunHeadless({deep.Program(), "a=b"}, scratch.File("stderr")), 0);
  EXPECT_EQ(deep.Read("ScrubSemaphore.txt"), expected::kSuccess) << ReadFileBytes(scratch.File("stderr"));
  EXPECT_EQ(deep.Read("ModData.txt"), "xby\r\n");
  EXPECT_EQ(deep.Read("DBug.txt"), deep.Folder() + "\r\n\r\na=b\r\n");
  EXPECT_EQ(deep.Names(), (std::vector<std::string>{"DBug.txt", "ModData.txt", "Quillomar",
                                                     "RawData.txt", "ScrubSemaphore.txt"}));
}

TEST(LimitsRun, ANameTooLongIsToldOfTheFileWhoseNameItIs) {
  // The output is a link to a file whose name is as long as a name may be: its temporary file,
  // beside it, cannot have a name longer still.
  ProgramFolder folder;
  const std::string target(NAME_MAX, 'm');
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File(target), "old\r\n");
  std::filesystem::create_symlink(target, folder.File("ModData.txt"));
  EXPECT_EQ(folder.Run("a=b"), 0);
  const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
  const std::string begins = "ERROR\r\nCannot write file \"" + folder.File(target) + ".";
  EXPECT_EQ(status.substr(0, begins.size()), begins) << status;
  EXPECT_NE(status.find(".tmp\". File name too long\r\n"), std::string::npos) << status;
  EXPECT_EQ(ReadFileBytes(folder.File(target)), "old\r\n");
}

TEST(LimitsRun, ATextLargerThanTheMemoryAllowedIsScrubbedWhole) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit in a limited address space";
  ProgramFolder folder;
  constexpr std::size_t kSize = 300'000'000;
  WriteFileBytes(folder.File("RawData.txt"), std::string(kSize, 'a'));
  WriteFileBytes(folder.File("ModData.txt"), "old\r\n");
  TempFolder scratch;
  // 200 MB of address space: the program and its libraries, and pieces of the text, never the
  // text itself.
  EXPECT_EQ(RunHeadless({"bash", "-c", "ulimit -v 200000 && exec \"$0\" \"$1\"",
                         folder.File("Quillomar"), "a=b"},
                        scratch.File("stderr")),
            0);
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  const std::string output = ReadFileBytes(folder.File("ModData.txt"));
  ASSERT_EQ(output.size(), kSize + 2);
  EXPECT_EQ(output.find_first_not_of('b'), kSize);
  EXPECT_EQ(output.substr(kSize), "\r\n");
}

// A pair that makes 10,000 bytes of each byte: 200 MB of output from a text of 20 KB, in the
// same 200 MB of address space. What the pair makes is written in pieces as it is made.
TEST(LimitsRun, APairThatMakesMuchOfEachByteIsScrubbedWithinTheMemoryAllowed) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit in a limited address space";
  ProgramFolder folder;
  constexpr std::size_t kText = 20'000, kGrowth = 10'000;
  WriteFileBytes(folder.File("RawData.txt"), std::string(kText, 'a'));
  TempFolder scratch;
  EXPECT_EQ(RunHeadless({"bash", "-c", "ulimit -v 200000 && exec \"$0\" \"$1\"",
                         folder.File("Quillomar"), "a=" + std::string(kGrowth, 'b')},
                        scratch.File("stderr")),
            0)
      << ReadFileBytes(scratch.File("stderr"));
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  const std::string output = ReadFileBytes(folder.File("ModData.txt"));
  ASSERT_EQ(output.size(), kText * kGrowth + 2);
  EXPECT_EQ(output.find_first_not_of('b'), kText * kGrowth);
}
