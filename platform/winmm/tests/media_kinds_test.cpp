// Files as users bring them, made by scripts/make-test-media.sh: each kind
// plays moving pictures that fill the window's rectangle to its edges (or, for
// sound, plays its length), and a file that cannot be decoded says so in its
// rectangle.
// gtest first: Xlib defines macros (None, Status) that clash with it.
#include "test_support.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "winmm_errors.hpp"
#include "xvfb_display.hpp"

namespace winmm_test {
namespace {

using namespace std::chrono_literals;

constexpr int kParentWidth = 636;
constexpr int kParentHeight = 400;
constexpr int kVideoX = 90;
constexpr int kVideoY = 50;
constexpr int kVideoWidth = 400;
constexpr int kVideoHeight = 300;
constexpr int kSampleStep = 4;
constexpr double kMostlyLit = 0.5;
constexpr double kVisibleChange = 0.02;
constexpr unsigned long kWhite = 0xffffff;
constexpr unsigned long kMessageBackground = 0x303040;
constexpr auto kSettle = 5s;
constexpr auto kClipEnds = 5s;  // a clip of a second has played to its end by then

using Pixels = std::vector<unsigned long>;

// The quarters of the test card every clip shows (scripts/make-test-media.sh).
struct Rgb {
  int red;
  int green;
  int blue;
};
constexpr Rgb kTopLeft{230, 40, 40};
constexpr Rgb kTopRight{40, 200, 40};
constexpr Rgb kBottomLeft{40, 60, 230};
constexpr Rgb kBottomRight{230, 210, 40};
constexpr int kColourTolerance = 56;  // lossy codecs, 5-bit colour, scaling
constexpr double kMostlyColour = 0.9;

bool shows(unsigned long pixel, Rgb colour) {
  const auto close = [](unsigned long value, int wanted) {
    return std::abs(static_cast<int>(value & 0xff) - wanted) <= kColourTolerance;
  };
  return close(pixel >> 16, colour.red) && close(pixel >> 8, colour.green) && close(pixel, colour.blue);
}

// One stretch of the rectangle's outermost rows and columns and the quarter it must show.
struct Edge {
  const char* name;
  int x, y, width, height;  // inside the rectangle
  Rgb colour;
};

// Away from where the quarters meet and from the bar's middle third.
constexpr int kEdgeMargin = 12;
constexpr int kHalfRow = kVideoWidth / 2 - 2 * kEdgeMargin;
constexpr int kThirdColumn = kVideoHeight / 3 - 2 * kEdgeMargin;
constexpr Edge kEdges[] = {
    {"top row, left", kEdgeMargin, 0, kHalfRow, 1, kTopLeft},
    {"top row, right", kVideoWidth / 2 + kEdgeMargin, 0, kHalfRow, 1, kTopRight},
    {"bottom row, left", kEdgeMargin, kVideoHeight - 1, kHalfRow, 1, kBottomLeft},
    {"bottom row, right", kVideoWidth / 2 + kEdgeMargin, kVideoHeight - 1, kHalfRow, 1, kBottomRight},
    {"left column, top", 0, kEdgeMargin, 1, kThirdColumn, kTopLeft},
    {"left column, bottom", 0, 2 * kVideoHeight / 3 + kEdgeMargin, 1, kThirdColumn, kBottomLeft},
    {"right column, top", kVideoWidth - 1, kEdgeMargin, 1, kThirdColumn, kTopRight},
    {"right column, bottom", kVideoWidth - 1, 2 * kVideoHeight / 3 + kEdgeMargin, 1, kThirdColumn, kBottomRight},
};

class MediaWindowTest : public MciTest {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbDisplay::available()) return;
    xvfb_ = std::make_unique<XvfbDisplay>();
    if (!xvfb_->start()) start_error_ = xvfb_->error();
  }
  static void TearDownTestSuite() { xvfb_.reset(); }

  void SetUp() override {
    if (!XvfbDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(start_error_.empty()) << start_error_;
    display_ = XOpenDisplay(xvfb_->name().c_str());
    ASSERT_NE(display_, nullptr);
    const unsigned long black = BlackPixel(display_, DefaultScreen(display_));
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, kParentWidth, kParentHeight, 0,
                                  black, black);
    XMapWindow(display_, parent_);
    XSync(display_, False);
  }

  void TearDown() override {
    MciTest::TearDown();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Opens the clip in the movie program's rectangle.
  void open_in_rectangle(const std::string& path) {
    ASSERT_FALSE(path.empty()) << "the clip could not be made";
    ASSERT_EQ(send("open \"" + path + "\" alias v style child parent " + std::to_string(parent_)).error, 0u);
    ASSERT_EQ(send("put v window client at 90 50 400 300").error, 0u);
  }

  Pixels grab(int x, int y, int width, int height) const {
    XSync(display_, False);
    XImage* image = XGetImage(display_, parent_, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    Pixels pixels;
    if (image == nullptr) return pixels;
    for (int row = 0; row < height; row += kSampleStep)
      for (int column = 0; column < width; column += kSampleStep)
        pixels.push_back(XGetPixel(image, column, row) & 0xffffffUL);
    XDestroyImage(image);
    return pixels;
  }

  Pixels grab_video() const { return grab(kVideoX, kVideoY, kVideoWidth, kVideoHeight); }

  static double fraction(const Pixels& pixels, const std::function<bool(unsigned long)>& test) {
    if (pixels.empty()) return 0;
    std::size_t hits = 0;
    for (unsigned long pixel : pixels) hits += test(pixel);
    return static_cast<double>(hits) / static_cast<double>(pixels.size());
  }
  static double lit_fraction(const Pixels& pixels) {
    return fraction(pixels, [](unsigned long p) { return p != 0; });
  }
  static double changed_fraction(const Pixels& a, const Pixels& b) {
    if (a.empty() || a.size() != b.size()) return 1;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    return static_cast<double>(changed) / static_cast<double>(a.size());
  }

  // The edges of the rectangle that do not show their quarter of the test card, with the
  // colour found there; empty when the picture fills the rectangle the right way up.
  std::string edge_faults() const {
    std::string faults;
    for (const Edge& edge : kEdges) {
      const Pixels line = grab(kVideoX + edge.x, kVideoY + edge.y, edge.width, edge.height);
      if (fraction(line, [&](unsigned long p) { return shows(p, edge.colour); }) >= kMostlyColour) continue;
      char found[32];
      std::snprintf(found, sizeof found, "#%06lx", line.empty() ? 0UL : line[line.size() / 2]);
      faults += std::string(faults.empty() ? "" : "; ") + edge.name + " shows " + found;
    }
    return faults;
  }

  // Plays the clip in the movie program's rectangle: its pictures must reach every edge the
  // right way up and change, and the whole file, sound too, must play to its end.
  void plays_filling_rectangle(const std::string& kind) {
    SCOPED_TRACE(kind);
    send("close all");  // what an earlier kind left open when it failed
    const std::string& path = test_media_path(kind);
    ASSERT_FALSE(path.empty()) << "the clip could not be made";
    open_in_rectangle(path);
    EXPECT_EQ(send("where v destination").text, "0 0 400 300");
    ASSERT_EQ(send("play v").error, 0u) << send("status v mode").text;
    EXPECT_TRUE(wait_for([&] { return edge_faults().empty(); }, kSettle)) << edge_faults();
    const Pixels first = grab_video();
    EXPECT_TRUE(wait_for([&] { return changed_fraction(first, grab_video()) > kVisibleChange; }, kSettle))
        << "the picture did not move";
    EXPECT_EQ(send("capability v has audio").text, "true");
    EXPECT_TRUE(wait_for([] { return send("status v mode").text == "stopped"; }, kClipEnds))
        << "did not play to its end: " << send("status v mode").text;
    EXPECT_EQ(send("close v").error, 0u);
  }

  static inline std::unique_ptr<XvfbDisplay> xvfb_;
  static inline std::string start_error_;
  Display* display_ = nullptr;
  Window parent_ = 0;
};

// One process and one server for the whole table: each clip is a second long.
TEST_F(MediaWindowTest, EveryClassicAviPlaysFillingItsRectangle) {
  const char* const kinds[] = {
      "rgb8-bu-pcm",      "rgb8-td-msadpcm",   "rgb16-bu-imaadpcm", "rgb16-td-pcm",   "rgb24-bu-pcm",
      "rgb24-td-msadpcm", "rgb32-bu-imaadpcm", "rgb32-td-pcm",      "rgb16-565-bu",   "rgb24-unpadded",
      "rgb24-ffmpeg",     "cinepak-pcm",       "msvideo1-msadpcm",  "mjpeg-imaadpcm", "mjpeg",
      "mpeg4-mp3",        "h264-aac",
  };
  for (const char* kind : kinds) plays_filling_rectangle(kind);
}

// A 16:9 picture in a 4:3 rectangle: kept at its shape, it would leave bands above and below.
TEST_F(MediaWindowTest, WidePictureIsStretchedWithoutBands) {
  open_in_rectangle(test_media_path("wide"));
  ASSERT_EQ(send("play v").error, 0u);
  EXPECT_TRUE(wait_for([&] { return edge_faults().empty(); }, kSettle)) << edge_faults();
  EXPECT_EQ(send("where v destination").text, "0 0 400 300");
}

TEST_F(MediaWindowTest, WindowHandleAndWindowsCount) {
  open_in_rectangle(test_media_path("mjpeg"));
  const Reply handle = send("status v window handle");
  ASSERT_EQ(handle.error, 0u);
  EXPECT_GT(std::stoull(handle.text), 0u);
  EXPECT_EQ(send("capability v windows").text, "1");
}

TEST_F(MediaWindowTest, NotificationArrivesAsClientMessage) {
  const std::string& path = test_media_path("wav");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(send("open \"" + path + "\" alias s").error, 0u);
  const std::string play = "play s from 700 notify";
  ASSERT_EQ(mciSendStringA(play.c_str(), nullptr, 0, reinterpret_cast<void*>(parent_)), 0u);
  const Atom type = XInternAtom(display_, "WINMM_NOTIFY", False);
  XEvent event{};
  const bool arrived = wait_for([&] {
    XSync(display_, False);
    return XCheckTypedWindowEvent(display_, parent_, ClientMessage, &event) == True;
  }, kSettle);
  ASSERT_TRUE(arrived) << "no client message";
  EXPECT_EQ(event.xclient.message_type, type);
  EXPECT_EQ(event.xclient.data.l[0], 1) << "successful";
  EXPECT_EQ(static_cast<unsigned long>(event.xclient.data.l[1]), mciGetDeviceIDA("s"));
}

class UnplayableKinds : public MediaWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnplayableKinds, PlayIsInvalidFileAndRectangleSaysWhy) {
  open_in_rectangle(test_media_path(GetParam()));
  // A missing decoder is known at open; broken frames once decoding meets them.
  const MCIERROR first_play = send("play v").error;
  EXPECT_TRUE(first_play == 0 || first_play == MCIERR_INVALID_FILE) << first_play;
  const auto message_shown = [&] {
    return fraction(grab_video(), [](unsigned long p) { return p == kMessageBackground; }) > kMostlyLit;
  };
  ASSERT_TRUE(wait_for(message_shown, kSettle)) << "no message background in the rectangle";
  EXPECT_GT(fraction(grab_video(), [](unsigned long p) { return p == kWhite; }), 0.0) << "no text drawn";
  EXPECT_EQ(send("status v mode").text, "not ready");
  EXPECT_EQ(send("play v").error, MCIERR_INVALID_FILE);
  EXPECT_EQ(send("seek v to start").error, MCIERR_INVALID_FILE);
  EXPECT_EQ(send("close v").error, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayableKinds, ::testing::Values("undecodable"));

// Depending on where the reader gives up, the open itself fails or the
// device opens unplayable; either way the caller gets the documented error.
TEST_F(MediaWindowTest, CorruptFileIsInvalidFile) {
  const std::string& path = test_media_path("corrupt");
  ASSERT_FALSE(path.empty());
  const MCIERROR opened = send("open \"" + path + "\" alias v parent " + std::to_string(parent_)).error;
  if (opened == MCIERR_INVALID_FILE) {
    EXPECT_EQ(send("status v mode").error, MCIERR_INVALID_DEVICE_NAME) << "a failed open registers nothing";
    return;
  }
  ASSERT_EQ(opened, 0u);
  EXPECT_EQ(send("put v window client at 90 50 400 300").error, 0u);
  EXPECT_EQ(send("status v mode").text, "not ready");
  EXPECT_EQ(send("play v").error, MCIERR_INVALID_FILE);
  EXPECT_TRUE(wait_for([&] {
    return fraction(grab_video(), [](unsigned long p) { return p == kMessageBackground; }) > kMostlyLit;
  }, kSettle)) << "no message in the rectangle";
}

TEST_F(MciTest, WaveSoundPlaysItsLengthWithWait) {
  const std::string& path = test_media_path("wav");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(send("open \"" + path + "\" type waveaudio alias s").error, 0u);
  EXPECT_EQ(send("status s length").text, "1000");
  EXPECT_EQ(send("status s channels").text, "1");
  EXPECT_EQ(send("status s samplespersec").text, "22050");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(send("play s wait").error, 0u);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(took.count(), 950) << "wait returned before the sound had played";
  EXPECT_LT(took.count(), 3000) << "wait went on long after the end";
  EXPECT_EQ(send("status s mode").text, "stopped");
  EXPECT_EQ(send("status s position").text, "1000");
}

TEST_F(MciTest, SoundTypesAreChosenByExtension) {
  const std::string& path = test_media_path("wav");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(send("open \"" + path + "\" alias s").error, 0u);
  EXPECT_EQ(send("capability s device type").text, "waveaudio");
  ASSERT_EQ(send("open \"" + path + "\" type mpegvideo alias mp").error, 0u);
  EXPECT_EQ(send("capability mp device type").text, "mpegvideo");
  EXPECT_EQ(send("play mp wait").error, 0u);
  EXPECT_EQ(send("status mp mode").text, "stopped");
}

TEST_F(MciTest, PlayingAFileNameOpensItForThePlay) {
  const std::string& path = test_media_path("wav");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(send("play \"" + path + "\" wait").error, 0u);
  EXPECT_EQ(send("sysinfo all quantity open").text, "0") << "the auto-opened device closes when it ends";
  ASSERT_EQ(send("play \"" + path + "\"").error, 0u);
  EXPECT_EQ(send("sysinfo all quantity open").text, "1");
  EXPECT_TRUE(wait_for([] { return send("sysinfo all quantity open").text == "0"; }, kSettle));
}

}  // namespace
}  // namespace winmm_test
