// The video is drawn into a child of the caller's X11 window, inside the
// rectangle "put" gives. Runs on a private Xvfb server.
// gtest first: Xlib defines macros (None, Status) that clash with it.
#include "test_support.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

#include "winmm_errors.hpp"
#include "xvfb_display.hpp"

namespace winmm_test {
namespace {

using namespace std::chrono_literals;

constexpr int kParentWidth = 636;  // the movie program's window
constexpr int kParentHeight = 400;
// The rectangle covers x 90 to 490 and y 50 to 350, which leaves a dark border inside the 636 by
// 400 parent for the leak checks.
constexpr int kVideoX = 90;
constexpr int kVideoY = 50;
constexpr int kVideoWidth = 400;
constexpr int kVideoHeight = 300;
// A grab of the 400 by 300 rectangle gives 100 * 75 = 7500 samples, so kVisibleChange asks for
// more than 150 of them to differ.
constexpr int kSampleStep = 4;  // look at every 4th pixel in both directions
constexpr double kMostlyLit = 0.5;
constexpr double kVisibleChange = 0.02;
constexpr auto kSettle = 5s;

using Pixels = std::vector<unsigned long>;

// One X server serves the whole suite, while each test has its own connection and parent window.
// The tests send commands to the library and then read the parent's pixels and child windows back
// from the server.
class WindowTest : public MciTest {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbDisplay::available()) return;
    xvfb_ = std::make_unique<XvfbDisplay>();
    // The message is kept so that SetUp can report it as a failure in each test.
    if (!xvfb_->start()) start_error_ = xvfb_->error();
  }
  // Ends the server when the suite is over instead of leaving it to the destruction of static
  // objects at process exit.
  static void TearDownTestSuite() { xvfb_.reset(); }

  void SetUp() override {
    // After a skip or a failed assertion here TearDown still runs, which is why it checks display_
    // for null.
    if (!XvfbDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(start_error_.empty()) << start_error_;
    ASSERT_FALSE(test_video_path().empty());
    display_ = XOpenDisplay(xvfb_->name().c_str());
    ASSERT_NE(display_, nullptr);
    // Black borders and background make untouched areas read as 0, the value lit_fraction() counts
    // as dark.
    const unsigned long black = BlackPixel(display_, DefaultScreen(display_));
    // At 10,10 the parent ends at 646 by 410, inside the 800 by 600 screen. XGetImage fails for a
    // part of a window that lies off the screen.
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, kParentWidth, kParentHeight, 0,
                                  black, black);
    XMapWindow(display_, parent_);
    // The window id reaches the library as plain text in the open command, so the server must have
    // created the window before that command is sent.
    XSync(display_, False);
  }

  void TearDown() override {
    // Devices close first, because XCloseDisplay destroys the parent and with it any video window
    // inside.
    MciTest::TearDown();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  std::string open_command() const {
    return "open \"" + test_video_path() + "\" type AVIvideo  alias mymovie style child parent " +
           std::to_string(parent_);
  }

  // Coordinates are relative to the parent. Reading the parent also returns what its visible child
  // windows show, so the video appears here without knowing the child's id. The result is empty
  // when the image cannot be read.
  Pixels grab(int x, int y, int width, int height) const {
    XSync(display_, False);
    XImage* image = XGetImage(display_, parent_, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    Pixels pixels;
    if (image == nullptr) return pixels;
    // The mask keeps the 24 colour bits, so spare bits in a pixel value cannot make it look lit or
    // changed.
    for (int row = 0; row < height; row += kSampleStep)
      for (int column = 0; column < width; column += kSampleStep)
        pixels.push_back(XGetPixel(image, column, row) & 0xffffffUL);
    XDestroyImage(image);
    return pixels;
  }

  Pixels grab_video() const { return grab(kVideoX, kVideoY, kVideoWidth, kVideoHeight); }

  static double lit_fraction(const Pixels& pixels) {
    // No samples count as dark, so a wait for a lit picture cannot end on a failed grab.
    if (pixels.empty()) return 0;
    std::size_t lit = 0;
    for (unsigned long pixel : pixels) lit += pixel != 0;
    return static_cast<double>(lit) / static_cast<double>(pixels.size());
  }

  static double changed_fraction(const Pixels& a, const Pixels& b) {
    // Missing or unequal samples count as fully changed, so the check for a still picture cannot
    // pass without two comparable grabs.
    if (a.empty() || a.size() != b.size()) return 1;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    return static_cast<double>(changed) / static_cast<double>(a.size());
  }

  unsigned child_count() const {
    Window root = 0;
    Window parent_of_parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, parent_, &root, &parent_of_parent, &children, &count);
    if (children != nullptr) XFree(children);
    return count;
  }

  // Gives the map state only if there is exactly one child, otherwise -1, which equals none of the
  // X map states.
  int child_map_state() const {
    Window root = 0;
    Window parent_of_parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, parent_, &root, &parent_of_parent, &children, &count);
    int state = -1;
    if (count == 1) {
      XWindowAttributes attributes;
      XGetWindowAttributes(display_, children[0], &attributes);
      state = attributes.map_state;
    }
    if (children != nullptr) XFree(children);
    return state;
  }

  static inline std::unique_ptr<XvfbDisplay> xvfb_;
  static inline std::string start_error_;
  Display* display_ = nullptr;
  Window parent_ = 0;
};

TEST_F(WindowTest, PlaysInsideRectanglePausesAndCloses) {
  ASSERT_EQ(send(open_command()).error, 0u);
  EXPECT_EQ(child_count(), 1u);
  ASSERT_EQ(send("put mymovie window client at 90 50 400 300 ").error, 0u);
  EXPECT_EQ(send("where mymovie window").text, "90 50 400 300");
  ASSERT_EQ(send("play mymovie").error, 0u);

  // The play command may reply before a frame is on the screen, so the picture is awaited instead
  // of sampled once.
  ASSERT_TRUE(wait_for([&] { return lit_fraction(grab_video()) > kMostlyLit; }, kSettle))
      << "the rectangle stayed dark; lit fraction " << lit_fraction(grab_video());
  const Pixels first = grab_video();
  sleep_for(500ms);
  const Pixels second = grab_video();
  EXPECT_GT(changed_fraction(first, second), kVisibleChange) << "the picture did not move while playing";
  // Beyond the natural width of 320 but inside the 400 wide rectangle: the
  // colour bars are there only when the picture is scaled to the rectangle.
  EXPECT_GT(lit_fraction(grab(kVideoX + 340, kVideoY + 150, 55, 40)), 0.9) << "picture not scaled";
  // The first patch starts at y 360, below the rectangle's bottom edge at 350; the next starts at
  // x 494, just right of its edge at 490.
  EXPECT_EQ(lit_fraction(grab(10, 360, 60, 30)), 0.0) << "drawing leaked outside the rectangle";
  EXPECT_EQ(lit_fraction(grab(kVideoX + kVideoWidth + 4, kVideoY, 40, 40)), 0.0);

  ASSERT_EQ(send("pause mymovie").error, 0u);
  sleep_for(300ms);  // a frame already on its way may still land
  const Pixels paused = grab_video();
  sleep_for(500ms);
  EXPECT_EQ(changed_fraction(paused, grab_video()), 0.0) << "the picture changed while paused";
  EXPECT_GT(lit_fraction(paused), kMostlyLit);

  ASSERT_EQ(send("close mymovie").error, 0u);
  // Checked without waiting: close must have destroyed the child window by the time it replies.
  EXPECT_EQ(child_count(), 0u) << "the child window outlived close";
  EXPECT_EQ(lit_fraction(grab_video()), 0.0) << "video remains after close";
}

TEST_F(WindowTest, PutWhilePlayingMovesAndScalesPicture) {
  ASSERT_EQ(send(open_command()).error, 0u);
  ASSERT_EQ(send("put mymovie window client at 90 50 400 300").error, 0u);
  ASSERT_EQ(send("play mymovie").error, 0u);
  ASSERT_TRUE(wait_for([&] { return lit_fraction(grab_video()) > kMostlyLit; }, kSettle));
  ASSERT_EQ(send("put mymovie window client at 20 20 200 150").error, 0u);
  EXPECT_TRUE(wait_for([&] { return lit_fraction(grab(20, 20, 200, 150)) > kMostlyLit; }, kSettle));
  // The new window spans x 20 to 220 and y 20 to 170. This patch begins at 300,200, so it lies in
  // the old rectangle only.
  EXPECT_EQ(lit_fraction(grab(300, 200, 150, 100)), 0.0) << "the old rectangle was not cleared";
  // Right part of the smaller window: lit only if the picture shrank with it.
  EXPECT_GT(lit_fraction(grab(20 + 150, 20 + 60, 45, 30)), 0.9);
  EXPECT_EQ(send("status mymovie mode").text, "playing");
}

TEST_F(WindowTest, DestinationLimitsPictureInsideWindow) {
  ASSERT_EQ(send(open_command()).error, 0u);
  ASSERT_EQ(send("put mymovie window client at 90 50 400 300").error, 0u);
  ASSERT_EQ(send("put mymovie destination at 100 100 200 100").error, 0u);
  EXPECT_EQ(send("where mymovie destination").text, "100 100 200 100");
  ASSERT_EQ(send("play mymovie").error, 0u);
  // The destination counts from the window's corner: 90 + 100 = 190 and 50 + 100 = 150 in the
  // parent. The dark strip checked next ends at y 140, just above the picture.
  EXPECT_TRUE(wait_for([&] { return lit_fraction(grab(190, 150, 200, 100)) > kMostlyLit; }, kSettle));
  EXPECT_EQ(lit_fraction(grab(90, 50, 400, 90)), 0.0) << "picture outside the destination";
}

TEST_F(WindowTest, DefaultRectangleIsNaturalSizeAtOrigin) {
  ASSERT_EQ(send(open_command()).error, 0u);
  EXPECT_EQ(send("where mymovie window").text, "0 0 320 240");
  ASSERT_EQ(send("play mymovie").error, 0u);
  ASSERT_TRUE(wait_for([&] { return lit_fraction(grab(0, 0, 320, 240)) > kMostlyLit; }, kSettle));
  EXPECT_EQ(lit_fraction(grab(330, 0, 100, 100)), 0.0) << "video drawn beyond its natural size";
}

// Open creates the child unmapped, and play normally shows it, but an explicit hide outranks play.
TEST_F(WindowTest, WindowStateHideAndShow) {
  ASSERT_EQ(send(open_command()).error, 0u);
  EXPECT_EQ(child_map_state(), IsUnmapped) << "the window appears when playing starts";
  ASSERT_EQ(send("window mymovie state show").error, 0u);
  EXPECT_EQ(child_map_state(), IsViewable);
  ASSERT_EQ(send("window mymovie state hide").error, 0u);
  EXPECT_EQ(child_map_state(), IsUnmapped);
  ASSERT_EQ(send("play mymovie").error, 0u);
  EXPECT_EQ(child_map_state(), IsUnmapped) << "play keeps a hidden window hidden";
}

TEST_F(WindowTest, UnusableParentIsCreateWindowError) {
  const unsigned long black = BlackPixel(display_, DefaultScreen(display_));
  // Creating and destroying a window yields an id of the right form that names nothing. The XSync
  // makes sure it is gone before the open uses it.
  const Window gone = XCreateSimpleWindow(display_, parent_, 0, 0, 10, 10, 0, black, black);
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  const std::string command = "open \"" + test_video_path() + "\" alias mymovie parent " + std::to_string(gone);
  EXPECT_EQ(send(command).error, MCIERR_CREATEWINDOW);
  EXPECT_EQ(send("status mymovie mode").error, MCIERR_INVALID_DEVICE_NAME);
  // Xlib's default error handler ends the process, so getting this far also shows that the bad
  // window id was caught.
  EXPECT_EQ(send(open_command()).error, 0u) << "the library still works after the X error";
}

TEST_F(WindowTest, ParentDestroyedBeforeClose) {
  ASSERT_EQ(send(open_command()).error, 0u);
  ASSERT_EQ(send("play mymovie").error, 0u);
  // Destroying the parent makes the server destroy the video child too, while the device is still
  // playing.
  XDestroyWindow(display_, parent_);
  XSync(display_, False);
  // Leaves time for playback to run into the vanished window before close is sent.
  sleep_for(200ms);
  EXPECT_EQ(send("close mymovie").error, 0u) << "closing after the parent vanished must not end the process";
}

}  // namespace
}  // namespace winmm_test
