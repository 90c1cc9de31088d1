// A picture of the whole screen as ImageMagick's import took it (binary PPM), and the few
// measurements the desktop tests make on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }    // one past the last column
  int Bottom() const { return Top + Height; }   // one past the last row
  bool operator==(const Rect&) const = default;
};
std::string ToString(const Rect& r);

struct Rgb {
  std::uint8_t R = 0, G = 0, B = 0;
};

class Screenshot {
 public:
  static Screenshot Load(const std::string& ppmPath);

  const std::string& Path() const { return path_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const;

  // A copy with the area painted black, written next to this one: for comparing everything but
  // a window that is meant to be there.
  Screenshot WithoutArea(const Rect& area, const std::string& ppmPath) const;

  // Pixels in area for which keep(pixel) holds.
  int Count(const Rect& area, const std::function<bool(Rgb)>& keep) const;
  // The smallest rectangle holding every such pixel of area (all zero when there is none).
  Rect Bounds(const Rect& area, const std::function<bool(Rgb)>& keep) const;
  // Mean length of the horizontal runs of such pixels in area: the thickness of upright strokes.
  double MeanRunLength(const Rect& area, const std::function<bool(Rgb)>& keep) const;

 private:
  std::string path_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

// How many pixels differ between two screenshots, as ImageMagick's compare counts them.
long DifferingPixels(const Screenshot& a, const Screenshot& b);
