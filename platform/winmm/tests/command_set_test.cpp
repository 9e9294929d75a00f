// One row per command of the library's command tables (README): the reply
// or error a device of each type gives.
#include <regex>

#include "test_support.hpp"
#include "winmm_command.hpp"
#include "winmm_errors.hpp"

namespace winmm_test {
namespace {

// Runs tables of command strings against a video and a sound device and compares the error and the
// whole reply of each. The fixture opens both devices anew for each Row, so no row sees what
// another one changed. The tests after the tables cover what takes several steps: names that
// clash, and the same commands sent as numbered messages with parameter blocks, partly checked
// against the string commands.
struct Row {
  const char* command;
  MCIERROR error;
  const char* reply;  // a regular expression the whole reply matches
};

// gtest finds this operator through the argument's type and prints a failing row as its command;
// without it the output would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.command; }

// A video device "v" (MJPEG with sound) and a sound device "s" (WAV) are open.
class CommandSet : public MciTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    // An empty path means the clip could not be made. A fatal failure in SetUp also keeps the test
    // body from running, so the row is not blamed for a device that never opened.
    ASSERT_FALSE(test_media_path("mjpeg").empty());
    ASSERT_FALSE(test_media_path("wav").empty());
    ASSERT_EQ(send("open \"" + test_media_path("mjpeg") + "\" type digitalvideo alias v").error, 0u);
    ASSERT_EQ(send("open \"" + test_media_path("wav") + "\" type waveaudio alias s").error, 0u);
  }
};

TEST_P(CommandSet, AnswersAsDocumented) {
  const Reply reply = send(GetParam().command);
  EXPECT_EQ(reply.error, GetParam().error);
  // regex_match must cover the whole text, so the pattern "0" refuses "1000" and an empty pattern
  // accepts only an empty reply. The error rows therefore also check that a failed command returns
  // no text.
  EXPECT_TRUE(std::regex_match(reply.text, std::regex(GetParam().reply))) << "reply: " << reply.text;
}

// The replies describe a device just opened: "status v position" is 0 although an earlier row
// seeks to 800, and there is no window yet, so the handle is an error and the window count 0.
// Volume starts at 1000, and 1001 is the first value out of range. The counts of open devices
// include "s" as well: 2 for all, 1 for digitalvideo.
INSTANTIATE_TEST_SUITE_P(
    Video, CommandSet,
    ::testing::Values(
        Row{"play v", 0, ""}, Row{"pause v", 0, ""}, Row{"resume v", 0, ""}, Row{"stop v", 0, ""},
        Row{"seek v to 800", 0, ""}, Row{"step v by 2", 0, ""}, Row{"step v reverse", 0, ""},
        Row{"cue v output to 400", 0, ""}, Row{"cue v input", MCIERR_UNSUPPORTED_FUNCTION, ""},
        Row{"status v mode", 0, "stopped"}, Row{"status v length", 0, "1600"},
        Row{"status v position", 0, "0"}, Row{"status v ready", 0, "true"},
        Row{"status v time format", 0, "milliseconds"}, Row{"status v frame rate", 0, "25000"},
        Row{"status v nominal frame rate", 0, "25000"}, Row{"status v volume", 0, "1000"},
        Row{"status v window handle", MCIERR_NO_WINDOW, ""}, Row{"status v media present", 0, "true"},
        Row{"status v start position", 0, "0"}, Row{"status v audio", 0, "on"}, Row{"status v video", 0, "on"},
        Row{"status v speed", 0, "1000"}, Row{"status v frame", MCIERR_MISSING_PARAMETER, ""},
        Row{"set v time format frames", 0, ""}, Row{"set v audio all off", 0, ""},
        Row{"set v video off", 0, ""}, Row{"set v audio", MCIERR_MISSING_PARAMETER, ""},
        Row{"setaudio v volume to 500", 0, ""}, Row{"setaudio v volume to 1001", MCIERR_OUTOFRANGE, ""},
        Row{"setaudio v off", 0, ""}, Row{"put v window at 0 0 100 80", 0, ""},
        Row{"put v destination at 0 0 50 40", 0, ""}, Row{"where v source", 0, "0 0 320 240"},
        Row{"window v state hide", 0, ""}, Row{"capability v can play", 0, "true"},
        Row{"capability v can record", 0, "false"}, Row{"capability v can save", 0, "false"},
        Row{"capability v can eject", 0, "false"}, Row{"capability v can stretch", 0, "true"},
        Row{"capability v can reverse", 0, "true"}, Row{"capability v can freeze", 0, "false"},
        Row{"capability v can lock", 0, "false"}, Row{"capability v can test", 0, "false"},
        Row{"capability v compound device", 0, "true"}, Row{"capability v device type", 0, "digitalvideo"},
        Row{"capability v has audio", 0, "true"}, Row{"capability v has video", 0, "true"},
        Row{"capability v uses files", 0, "true"}, Row{"capability v windows", 0, "0"},
        Row{"info v product", 0, ".+"}, Row{"info v file", 0, ".*mjpeg\\.avi"}, Row{"info v version", 0, ".+"},
        Row{"info v window text", 0, "v"}, Row{"sysinfo all quantity", 0, "4"},
        Row{"sysinfo all quantity open", 0, "2"}, Row{"sysinfo digitalvideo quantity open", 0, "1"},
        Row{"sysinfo all name 1 open", 0, "v"}, Row{"sysinfo waveaudio name 1", 0, "waveaudio"},
        Row{"sysinfo v installname", 0, "digitalvideo"}, Row{"sysinfo all name 9 open", MCIERR_OUTOFRANGE, ""},
        Row{"record v", MCIERR_UNSUPPORTED_FUNCTION, ""}, Row{"save v", MCIERR_UNSUPPORTED_FUNCTION, ""},
        Row{"freeze v", MCIERR_UNSUPPORTED_FUNCTION, ""}, Row{"setvideo v", MCIERR_UNSUPPORTED_FUNCTION, ""},
        Row{"play all", 0, ""}, Row{"stop all", 0, ""}, Row{"pause all", 0, ""},
        Row{"status all mode", MCIERR_CANNOT_USE_ALL, ""}, Row{"close v", 0, ""}));

// The errors tell apart how a request fails. A command the sound type lacks, such as put, is an
// unrecognized command; a known command with an item it lacks, such as "status s volume", is an
// unrecognized keyword; record is recognized but unsupported. So "setaudio s off" fails while "set
// s audio all off" succeeds.
INSTANTIATE_TEST_SUITE_P(
    Sound, CommandSet,
    ::testing::Values(
        Row{"play s", 0, ""}, Row{"stop s", 0, ""}, Row{"seek s to 500", 0, ""}, Row{"cue s output", 0, ""},
        Row{"status s mode", 0, "stopped"}, Row{"status s length", 0, "1000"},
        Row{"status s channels", 0, "1"}, Row{"status s samplespersec", 0, "22050"},
        Row{"status s volume", MCIERR_UNRECOGNIZED_KEYWORD, ""},
        Row{"status s window handle", MCIERR_UNRECOGNIZED_KEYWORD, ""},
        Row{"set s time format frames", MCIERR_BAD_TIME_FORMAT, ""}, Row{"set s audio all off", 0, ""},
        Row{"capability s device type", 0, "waveaudio"}, Row{"capability s has video", 0, "false"},
        Row{"capability s windows", MCIERR_UNRECOGNIZED_KEYWORD, ""},
        Row{"put s window at 0 0 10 10", MCIERR_UNRECOGNIZED_COMMAND, ""},
        Row{"where s window", MCIERR_UNRECOGNIZED_COMMAND, ""},
        Row{"window s state show", MCIERR_UNRECOGNIZED_COMMAND, ""},
        Row{"step s", MCIERR_UNRECOGNIZED_COMMAND, ""}, Row{"setaudio s off", MCIERR_UNRECOGNIZED_COMMAND, ""},
        Row{"info s window text", MCIERR_UNRECOGNIZED_KEYWORD, ""}, Row{"record s", MCIERR_UNSUPPORTED_FUNCTION, ""}));

TEST_F(MciTest, UnaliasedOpenOfAFileAnAliasHoldsIsASecondDevice) {
  const std::string& path = test_media_path("mjpeg");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(send("open \"" + path + "\" alias v").error, 0u);
  // The first device is named by its alias alone, which leaves the file name free. This open takes
  // the file name as the device's name, so the next one like it clashes.
  EXPECT_EQ(send("open \"" + path + "\"").error, 0u);
  EXPECT_EQ(send("open \"" + path + "\"").error, MCIERR_DEVICE_OPEN) << "the file name is taken now";
  EXPECT_EQ(send("sysinfo all quantity open").text, "2");
  // Aliases are compared without regard to case, so V clashes with v.
  EXPECT_EQ(send("open \"" + path + "\" alias V").error, MCIERR_DUPLICATE_ALIAS);
}

// Takes one device through its life by messages: the open fills in wDeviceID, the later messages
// are addressed by that number, and after the close the same number is refused.
TEST_F(MciTest, CommandMessagesAndDeviceIds) {
  const std::string& path = test_media_path("mjpeg");
  ASSERT_FALSE(path.empty());
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = path.c_str();
  open.lpstrDeviceType = "avivideo";
  open.lpstrAlias = "cmd";
  // The device number is 0 because none exists before the open; the flags say which of the string
  // fields are filled in.
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_TYPE | MCI_OPEN_ALIAS | MCI_WAIT,
                            reinterpret_cast<uintptr_t>(&open)),
            0u);
  EXPECT_GT(open.wDeviceID, 0u);
  EXPECT_EQ(mciGetDeviceIDA("cmd"), open.wDeviceID);
  EXPECT_EQ(mciGetDeviceIDA("nosuch"), 0u);

  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)), 0u);
  // The same 1600 that "status v length" replies in the table, here as a number in dwReturn
  // instead of text.
  EXPECT_EQ(status.dwReturn, 1600u);
  MCI_SEEK_PARMS seek{};
  seek.dwTo = 400;
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_SEEK, MCI_TO, reinterpret_cast<uintptr_t>(&seek)), 0u);
  MCI_PLAY_PARMS play{};
  play.dwFrom = 1000;
  play.dwTo = 1400;
  // MCI_WAIT holds the call until the range has played. Without it the mode read next could still
  // be playing and the position short of 1400.
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM | MCI_TO | MCI_WAIT, reinterpret_cast<uintptr_t>(&play)),
            0u);
  status.dwItem = MCI_STATUS_MODE;
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)), 0u);
  EXPECT_EQ(status.dwReturn, static_cast<uintptr_t>(MCI_MODE_STOP));
  status.dwItem = MCI_STATUS_POSITION;
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<uintptr_t>(&status)), 0u);
  // Any position from 1320 to 1480 passes; the end need not be hit exactly.
  EXPECT_NEAR(static_cast<double>(status.dwReturn), 1400, 80);
  MCI_GENERIC_PARMS generic{};
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, reinterpret_cast<uintptr_t>(&generic)), 0u);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_STOP, 0, reinterpret_cast<uintptr_t>(&generic)),
            MCIERR_INVALID_DEVICE_ID);
}

// put, where and window as messages: the rectangle travels as left, top, width and height.
TEST_F(MciTest, PutWhereAndWindowMessages) {
  const std::string& path = test_media_path("mjpeg");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(send("open \"" + path + "\" alias rect").error, 0u);
  const MCIDEVICEID id = mciGetDeviceIDA("rect");
  // Keeps the device number and casts each kind of parameter block to the integer the call takes,
  // so the lines below differ only in message, flags and block.
  const auto message = [id](unsigned number, uintptr_t flags, void* parameters) {
    return mciSendCommandA(id, number, flags, reinterpret_cast<uintptr_t>(parameters));
  };
  MCI_DGV_RECT_PARMS put{};
  // right and bottom hold the width 400 and the height 300. As a far corner they would have to be
  // 490 and 350.
  put.rc = RECT{90, 50, 400, 300};
  ASSERT_EQ(message(MCI_PUT, MCI_DGV_PUT_WINDOW | MCI_DGV_PUT_CLIENT | MCI_DGV_RECT, &put), 0u);
  EXPECT_EQ(send("where rect window").text, "90 50 400 300");
  put.rc = RECT{10, 20, 100, 80};
  ASSERT_EQ(message(MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, &put), 0u);
  MCI_DGV_RECT_PARMS where{};
  ASSERT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where), 0u);
  EXPECT_EQ(where.rc.left, 10);
  EXPECT_EQ(where.rc.top, 20);
  EXPECT_EQ(where.rc.right, 100) << "the width";
  EXPECT_EQ(where.rc.bottom, 80) << "the height";
  // put still holds 10 20 100 80, but without MCI_DGV_RECT it must be ignored: left goes back to 0
  // and the width to the window's 400.
  ASSERT_EQ(message(MCI_PUT, MCI_DGV_PUT_DESTINATION, &put), 0u) << "no rectangle: back to the whole window";
  ASSERT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where), 0u);
  EXPECT_EQ(where.rc.left, 0);
  EXPECT_EQ(where.rc.right, 400);
  ASSERT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_WINDOW, &where), 0u);
  // The window still has the top and height of the first put, so changing the destination has not
  // moved or resized it.
  EXPECT_EQ(where.rc.top, 50);
  EXPECT_EQ(where.rc.bottom, 300);
  ASSERT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where), 0u);
  EXPECT_EQ(where.rc.right, 320);
  EXPECT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_MAX, &where), MCIERR_UNSUPPORTED_FUNCTION);
  EXPECT_EQ(message(MCI_WHERE, 0, &where), MCIERR_MISSING_PARAMETER);
  // The flag is valid here, so the error can only come from the missing block.
  EXPECT_EQ(message(MCI_WHERE, MCI_DGV_WHERE_WINDOW, nullptr), MCIERR_NULL_PARAMETER_BLOCK);
  EXPECT_EQ(message(MCI_PUT, MCI_DGV_PUT_FRAME | MCI_DGV_RECT, &put), MCIERR_UNSUPPORTED_FUNCTION);

  MCI_DGV_WINDOW_PARMSA window{};
  window.nCmdShow = SW_HIDE;
  EXPECT_EQ(message(MCI_WINDOW, MCI_DGV_WINDOW_STATE, &window), 0u);
  window.nCmdShow = SW_SHOW;
  EXPECT_EQ(message(MCI_WINDOW, MCI_DGV_WINDOW_STATE, &window), 0u);
  window.lpstrText = "caption";
  // The flags choose the action, not the fields that are filled in: nCmdShow is still set, yet
  // only the text request is answered.
  EXPECT_EQ(message(MCI_WINDOW, MCI_DGV_WINDOW_TEXT, &window), MCIERR_UNSUPPORTED_FUNCTION);
  EXPECT_EQ(message(MCI_WINDOW, 0, &window), MCIERR_MISSING_PARAMETER);

  const std::string& sound = test_media_path("wav");
  ASSERT_EQ(send("open \"" + sound + "\" alias snd").error, 0u);
  // Calls mciSendCommandA directly because the lambda is bound to the video device's number.
  EXPECT_EQ(mciSendCommandA(mciGetDeviceIDA("snd"), MCI_WHERE, MCI_DGV_WHERE_WINDOW, reinterpret_cast<uintptr_t>(&where)),
            MCIERR_UNRECOGNIZED_COMMAND)
      << "sound has no window";
}

}  // namespace
}  // namespace winmm_test
