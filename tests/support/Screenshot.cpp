/*
 * Reads a binary PPM into memory and measures the pixels that a caller's test picks out. Load is
 * the way in: it checks the header, reads the pixels and keeps the path, because DifferingPixels
 * hands files, not memory, to an outside compare command. For the same reason WithoutArea writes
 * its changed copy to disk before returning it.
 */
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

std::string ToString(const Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.Left) +
         "+" + std::to_string(r.Top);
}

Screenshot Screenshot::Load(const std::string& ppmPath) {
  std::ifstream in(ppmPath, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Screenshot shot;
  in >> magic >> shot.width_ >> shot.height_ >> maxValue;
  in.get();  // the one white-space character before the pixels
  if (!in || magic != "P6" || maxValue != 255 || shot.width_ <= 0 || shot.height_ <= 0)
    throw std::runtime_error("not an 8-bit PPM screenshot: " + ppmPath);
  shot.rgb_.resize(static_cast<std::size_t>(shot.width_) * shot.height_ * 3);
  in.read(reinterpret_cast<char*>(shot.rgb_.data()),
          static_cast<std::streamsize>(shot.rgb_.size()));
  if (!in) throw std::runtime_error("screenshot cut short: " + ppmPath);
  shot.path_ = ppmPath;
  return shot;
}

Rgb Screenshot::At(int x, int y) const {
  // Pixels lie row by row, three bytes each: in a picture 10 wide, (2, 1) starts at (1 * 10 + 2) *
  // 3 = 36. Nothing is checked here, so x and y must lie inside the picture.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

Screenshot Screenshot::WithoutArea(const Rect& area, const std::string& ppmPath) const {
  Screenshot copy = *this;
  // Clipped to the picture, so an area reaching past an edge is painted only where it overlaps.
  for (int y = std::max(0, area.Top); y < std::min(height_, area.Bottom()); ++y)
    for (int x = std::max(0, area.Left); x < std::min(width_, area.Right()); ++x)
      std::fill_n(copy.rgb_.begin() + (static_cast<std::ptrdiff_t>(y) * width_ + x) * 3, 3, 0);
  std::ostringstream header;
  header << "P6\n" << width_ << " " << height_ << "\n255\n";
  WriteFileBytes(ppmPath, header.str() + std::string(copy.rgb_.begin(), copy.rgb_.end()));
  copy.path_ = ppmPath;
  return copy;
}

int Screenshot::Count(const Rect& area, const std::function<bool(Rgb)>& keep) const {
  int count = 0;
  for (int y = area.Top; y < area.Bottom(); ++y)
    for (int x = area.Left; x < area.Right(); ++x) count += keep(At(x, y)) ? 1 : 0;
  return count;
}

Rect Screenshot::Bounds(const Rect& area, const std::function<bool(Rgb)>& keep) const {
  // The edges start inside out, so the first kept pixel sets all four. A lone pixel at (5, 7)
  // gives left 5, right 6, top 7 and bottom 8, a 1x1 rectangle.
  int left = area.Right(), top = area.Bottom(), right = area.Left, bottom = area.Top;
  for (int y = area.Top; y < area.Bottom(); ++y)
    for (int x = area.Left; x < area.Right(); ++x)
      if (keep(At(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  // With no pixel kept, right is still the area's left edge and left its right edge.
  if (right <= left) return {};
  return {left, top, right - left, bottom - top};
}

double Screenshot::MeanRunLength(const Rect& area, const std::function<bool(Rgb)>& keep) const {
  int runs = 0, pixels = 0;
  for (int y = area.Top; y < area.Bottom(); ++y) {
    // Reset for each row, so strokes touching the right and left edges of neighbouring rows count
    // as two runs.
    bool inRun = false;
    for (int x = area.Left; x < area.Right(); ++x) {
      const bool kept = keep(At(x, y));
      if (kept && !inRun) ++runs;
      pixels += kept ? 1 : 0;
      inRun = kept;
    }
  }
  // A single row kept as 1 1 0 1 1 1 has 5 pixels in 2 runs and gives 2.5.
  return runs == 0 ? 0.0 : static_cast<double>(pixels) / runs;
}

long DifferingPixels(const Screenshot& a, const Screenshot& b) {
  // compare writes the count of differing pixels to standard error; exit code 2 means trouble.
  const std::string out = a.Path() + ".compare.txt";
  ChildProcess::Options options;
  options.Argv = {"compare", "-metric", "AE", a.Path(), b.Path(), "null:"};
  options.StderrFile = out;
  ChildProcess compare(options);
  const auto code = compare.Wait(std::chrono::seconds(20));
  const std::string text = ReadFileBytes(out);
  // Exit code 1 only says that the pictures differ, which is a valid answer; no code at all means
  // the time limit passed.
  if (!code || *code > 1) throw std::runtime_error("compare failed: " + text);
  // Read as a floating-point number because a large count can come in exponent form: 1.5e+06 gives
  // 1500000.
  return std::lround(std::stod(text));
}
