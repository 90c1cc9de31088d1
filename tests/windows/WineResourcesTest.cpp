// Quillomar.exe as Windows sees a program file: its version information, its application
// manifest, its icon. Read back under Wine through the system's own calls by ReadResources.exe,
// a Windows helper built beside the program, and seen on a running program: the loader took
// the manifest, and the form shows the icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/windows/WineProgram.h"
#include "tests/windows/WineStart.h"

namespace {

const std::string kVersion = QUILLOMAR_VERSION;

// The project's version as the four numbers Windows keeps: "1.0.0" is 1.0.0.0.
std::string FourPartVersion() {
  std::string version = kVersion;
  while (std::count(version.begin(), version.end(), '.') < 3) version += ".0";
  return version;
}

std::string WindowsPath(const std::filesystem::path& path) {
  std::string text = "Z:" + path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

struct HelperRun {
  std::optional<int> exitCode;
  std::string out;
};

// ReadResources.exe COMMAND ARGUMENT under Wine; the argument is the built program unless given.
HelperRun ReadResources(const std::string& command,
                        const std::string& argument = WindowsPath(QUILLOMAR_WINDOWS_EXE)) {
  const TempFolder scratch;
  ChildProcess::Options options;
  options.Argv = WineCommand(
      (std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() / "ReadResources.exe").string(),
      {command, argument});
  options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
  options.StdoutFile = scratch.File("out");
  ChildProcess helper(options);
  HelperRun run;
  run.exitCode = helper.Wait(std::chrono::seconds(60));
  run.out = ReadFileBytes(options.StdoutFile);
  return run;
}

// The helper's "key=value" lines (the first '=' ends the key), line ends of either kind.
std::map<std::string, std::string> Values(const std::string& out) {
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const auto at = line.find('='); at != std::string::npos)
      values[line.substr(0, at)] = line.substr(at + 1);
  }
  return values;
}

// The images of a window's _NET_WM_ICON (what Wine's X11 driver makes of the window's icons):
// width, height, then ARGB pixels, for each size.
struct IconImage {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;
};

std::vector<IconImage> WindowIcons(const XTools& x, WindowId window) {
  const std::string text = x.Tool({"xprop", "-id", std::to_string(window), "-notype", "-f",
                                   "_NET_WM_ICON", "32c", " = $0+\n", "_NET_WM_ICON"});
  std::vector<unsigned long> numbers;
  const auto equals = text.find('=');
  if (equals == std::string::npos) return {};
  std::istringstream values(text.substr(equals + 1));
  for (std::string number; std::getline(values, number, ',');)
    numbers.push_back(std::strtoul(number.c_str(), nullptr, 0));
  std::vector<IconImage> images;
  for (std::size_t at = 0; at + 2 <= numbers.size();) {
    IconImage image{static_cast<int>(numbers[at]), static_cast<int>(numbers[at + 1]), {}};
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    if (count == 0 || at + 2 + count > numbers.size()) break;
    image.pixels.assign(numbers.begin() + at + 2, numbers.begin() + at + 2 + count);
    images.push_back(image);
    at += 2 + count;
  }
  return images;
}

// The share of an image's pixels in the icon's tile colour (#1d5f7a, opaque): most of ours, none
// of the system's icons.
double TileShare(const IconImage& image) {
  const auto near = [](unsigned long pixel) {
    const int a = (pixel >> 24) & 0xFF, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF,
              b = pixel & 0xFF;
    return a > 0xF0 && std::abs(r - 0x1d) < 12 && std::abs(g - 0x5f) < 12 && std::abs(b - 0x7a) < 12;
  };
  return static_cast<double>(std::count_if(image.pixels.begin(), image.pixels.end(), near)) /
         static_cast<double>(image.pixels.size());
}

}  // namespace

TEST(WineResources, VersionInformationIsTheProjectsVersion) {
  const HelperRun run = ReadResources("version");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::map<std::string, std::string> values = Values(run.out);
  const std::pair<std::string, std::string> expected[] = {
      {"FixedFileVersion", FourPartVersion()},
      {"FixedProductVersion", FourPartVersion()},
      {"FileType", "1"},  // VFT_APP: an application
      {"Translation", "040904b0"},
      {"ProductName", "Quillomar"},
      {"FileDescription", "Quillomar text scrubber"},
      {"CompanyName", "Quillomar"},
      {"FileVersion", kVersion},
      {"ProductVersion", kVersion},
      {"OriginalFilename", "Quillomar.exe"},
      {"InternalName", "Quillomar"},
      {"LegalCopyright", "Copyright (c) 2026 The Quillomar developers. MIT License."},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(values[key], value) << key << "\n" << run.out;
}

TEST(WineResources, ManifestAsksForCommonControls6PerMonitorDpiLongPathsAndTheCallersRights) {
  const HelperRun manifest = ReadResources("manifest");
  ASSERT_EQ(manifest.exitCode, 0) << manifest.out;
  const std::string wanted[] = {
      "name=\"Quillomar\" version=\"" + FourPartVersion() + "\"",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "level=\"asInvoker\"",
      // Vista, 7, 8, 8.1, 10 and 11.
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
  };
  for (const std::string& text : wanted)
    EXPECT_NE(manifest.out.find(text), std::string::npos) << text << "\n" << manifest.out;
  // The ANSI code page stays the system's, the one calling scripts there write in.
  EXPECT_EQ(manifest.out.find("<activeCodePage"), std::string::npos) << manifest.out;

  // The DPI and long-path settings as the system's own parser reads them, each in the namespace
  // it belongs to: in a wrong one Windows ignores it without a word.
  const HelperRun settings = ReadResources("settings");
  ASSERT_EQ(settings.exitCode, 0) << settings.out;
  std::map<std::string, std::string> values = Values(settings.out);
  EXPECT_EQ(values["dpiAware"], "true/pm") << settings.out;
  EXPECT_EQ(values["dpiAwareness"], "PerMonitorV2, PerMonitor") << settings.out;
  EXPECT_EQ(values["longPathAware"], "true") << settings.out;
}

TEST(WineResources, IconInEverySizeAndEachImageDecodes) {
  const HelperRun run = ReadResources("icons");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::ostringstream expected;
  for (const int size : {256, 64, 48, 32, 24, 16})
    expected << "group=1 size=" << size << "x" << size << " bits=32 decodes=yes\n";
  std::string out = run.out;
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_EQ(out, expected.str());
}

// While its box is up, the running program shows what the loader made of its resources: the
// common controls of version 6 are loaded into it only through the manifest (the program links
// user32 and gdi32 alone; user32 loads comctl32 6 when the process's activation context sends
// its buttons and labels there), and the form's icon on the X server is ours.
TEST(WineResources, TheRunningProgramTakesItsManifestAndShowsItsIcon) {
  const XTools x;
  WineProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  ChildProcess program = folder.Start({"::STT=zzz|a=b"});
  const std::optional<ScreenWindow> box = WaitForBox(x, "Error");
  ASSERT_TRUE(box) << folder.Stderr();

  const HelperRun modules = ReadResources("modules", "Quillomar.exe");
  EXPECT_EQ(modules.exitCode, 0) << modules.out;
  // comctl32.dll from the side-by-side store, in the folder of the common controls' assembly of
  // version 6 (Wine's placeholder file there carries no version of its own worth reading).
  std::vector<std::string> comctl32;
  for (const auto& entry : Values(modules.out)) {
    std::string path = entry.first;
    std::transform(path.begin(), path.end(), path.begin(), ::tolower);
    if (path.ends_with("\\comctl32.dll")) comctl32.push_back(path);
  }
  ASSERT_EQ(comctl32.size(), 1u) << modules.out;
  EXPECT_NE(comctl32[0].find("\\winsxs\\"), std::string::npos) << comctl32[0];
  EXPECT_NE(comctl32[0].find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::string::npos)
      << comctl32[0];

  const std::optional<ScreenWindow> form = FormWindow(x);
  ASSERT_TRUE(form);
  EXPECT_EQ(x.TransientFor(box->Id), form->Id) << "the box is owned by the form";
  const std::vector<IconImage> icons = WindowIcons(x, form->Id);
  EXPECT_FALSE(icons.empty());
  for (const IconImage& icon : icons)
    EXPECT_GT(TileShare(icon), 0.3) << icon.width << "x" << icon.height;

  EXPECT_TRUE(AnswerBox(x, *box, {{"Return"}}));
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
}
