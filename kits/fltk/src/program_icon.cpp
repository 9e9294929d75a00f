#include "program_icon.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "qv/text.hpp"

namespace qv::fltk {

namespace {

constexpr int kSize = 32;
constexpr int kDepth = 4;  // RGBA
constexpr int kStrip = 5;  // width of each sprocket strip
constexpr int kHole = 3;
constexpr int kHolePitch = 6;
constexpr int kFrameTop = 6;
constexpr int kFrameBottom = 25;

using Rgba = std::array<std::uint8_t, kDepth>;
constexpr Rgba kFilm{24, 24, 24, 255};
constexpr Rgba kHoleColour{230, 230, 230, 255};
constexpr Rgba kScreen{0, 96, 160, 255};
constexpr Rgba kPlay{0, 200, 100, 255};

// A film strip with sprocket holes and a green play mark on its frame.
Rgba pixel(int x, int y) {
  const bool in_strip = x < kStrip || x >= kSize - kStrip;
  if (in_strip) {
    const int hx = x < kStrip ? x - 1 : x - (kSize - kStrip + 1);
    const bool hole = hx >= 0 && hx < kHole && (y % kHolePitch) >= 1 && (y % kHolePitch) <= kHole;
    return hole ? kHoleColour : kFilm;
  }
  if (y < kFrameTop || y > kFrameBottom) return kFilm;
  // The play triangle: left edge at x = 11, tip at x = 22, centred on the frame.
  constexpr int kLeft = 11, kTip = 22, kMid = (kFrameTop + kFrameBottom) / 2, kHalf = 6;
  const int dx = x - kLeft;
  const int half_height = kHalf - (dx * kHalf) / (kTip - kLeft);
  if (x >= kLeft && x <= kTip && y >= kMid - half_height && y <= kMid + half_height) return kPlay;
  return kScreen;
}

}  // namespace

std::unique_ptr<Fl_RGB_Image> load_icon_resource(std::string_view name) {
  if (!equals_ignoring_case(name, kProgramIconName)) return nullptr;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(kSize * kSize * kDepth));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (std::uint8_t c : pixel(x, y)) pixels.push_back(c);
  // Fl_RGB_Image does not copy; copy() gives an image that owns its pixels.
  Fl_RGB_Image borrowed(pixels.data(), kSize, kSize, kDepth);
  return std::unique_ptr<Fl_RGB_Image>(static_cast<Fl_RGB_Image*>(borrowed.copy()));
}

}  // namespace qv::fltk
