#pragma once
// The step map the movie program loads at start-up: its main resistance's base line, goal and
// 54 step rows, plus the program's two resistances. Shared by the tests and the helper program.

#include <array>
#include <string_view>

#include "qv/core_operations.hpp"
#include "qv/runtime.hpp"

namespace qv::test {

inline constexpr std::string_view kMainAddress = "Circuits\\Main\\Main\\Main";
inline constexpr std::string_view kMainCallText = "R8555908324_1()";
inline constexpr std::string_view kMainFunction = "R8555908324_1";
inline constexpr int kMainBaseLine = 53;

struct StepRow {
  std::string_view name;
  int first;
  int last;
};

inline constexpr std::array<StepRow, 54> kMovieStepRows = {{
    {"The First Step", 0, 0},
    {"Define Window  ( win1 )", 1, 4},
    {"Window Events", 0, 0},
    {"Window Properties", 5, 12},
    {"Window Controls", 0, 0},
    {"Define New Button ( btnPlay )", 13, 15},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 16, 16},
    {"Button Properties", 17, 19},
    {"Define New Button ( btnPause )", 20, 22},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 23, 23},
    {"Button Properties", 24, 26},
    {"Define New Button ( btnOpen )", 27, 29},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 30, 30},
    {"Button Properties", 31, 33},
    {"Define New Button ( btnResume )", 34, 36},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 37, 37},
    {"Button Properties", 38, 40},
    {"Define New Button ( btnClose )", 41, 43},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 44, 44},
    {"Button Properties", 45, 47},
    {"End Of Window", 48, 49},
    {"Activate window", 50, 51},
    {"Procedures", 0, 0},
    {"Define Procedure myopen", 52, 52},
    {"Code Block", 0, 0},
    {"myhandle = Get Window ('win1') Handle", 53, 53},
    {"myhandle = CONVERT myhandle TO STRING", 54, 54},
    {"myhandle = All Trim myhandle", 55, 55},
    {"mycmd = 'open 'test.avi' type AVIvideo  alias mymovie style child parent '", 56, 56},
    {"mycmd = mycmd + myhandle", 57, 57},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters mycmd,0&,128,0&", 58, 58},
    {"End of Procedure", 59, 59},
    {"Define Procedure myplay", 60, 60},
    {"Code Block", 0, 0},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'put mymovie window client at 90 50 400 300 ',0,128,0",
     61, 61},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'play mymovie',0,128,0", 62, 62},
    {"End of Procedure", 63, 63},
    {"Define Procedure mypause", 64, 64},
    {"Code Block", 0, 0},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'pause mymovie',0,128,0", 65, 65},
    {"End of Procedure", 66, 66},
    {"Define Procedure myresume", 67, 67},
    {"Code Block", 0, 0},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'resume mymovie',0,128,0", 68, 68},
    {"End of Procedure", 69, 69},
    {"Define Procedure myclose", 70, 70},
    {"Code Block", 0, 0},
    {"Call DLL 'winmm.dll' , Function 'mciSendString' , Parameters 'close mymovie',0,128,0", 71, 71},
    {"End of Procedure", 72, 72},
}};

// The rows start-up leaves: the two resistances, then the step map through the registered
// operations, as the program's initialisation step calls them. Needs QV_ON to have run.
inline void load_movie_step_map(Runtime& rt) {
  const Value server1[] = {"Server1", "Slave", "000"};
  qv_newserver(rt, server1);
  const Value pump[] = {"WIN32EVENTS()", "WIN32EVENTS"};
  qv_newr(rt, pump);
  const Value main_resistance[] = {kMainCallText, kMainAddress};
  qv_newr(rt, main_resistance);
  const Value base[] = {kMainAddress, kMainBaseLine};
  rt.call("QV_ESARES", base);
  const Value goal[] = {kMainAddress, "Main"};
  rt.call("QV_ESAGOAL", goal);
  for (const StepRow& row : kMovieStepRows) {
    const Value step[] = {kMainAddress, row.name, row.first, row.last};
    rt.call("QV_ESASTEP", step);
  }
}

}  // namespace qv::test
