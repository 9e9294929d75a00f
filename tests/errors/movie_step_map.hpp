#pragma once
// The step map the movie program loads at start-up: its main resistance's base line, goal and
// 54 step rows, plus the program's two resistances. Shared by the tests and the helper program.

#include <array>
#include <string_view>

#include "qv/dispatch.hpp"
#include "qv/servers.hpp"
#include "qv/movie/step_map_rows.hpp"
#include "qv/runtime.hpp"

namespace qv::test {

inline constexpr std::string_view kMainAddress = "Circuits\\Main\\Main\\Main";
inline constexpr std::string_view kMainCallText = "R8555908324_1()";
inline constexpr std::string_view kMainFunction = "R8555908324_1";
inline constexpr int kMainBaseLine = 53;

// The program's own 54 step rows.
inline constexpr const auto& kMovieStepRows = movie::kStepRows;
using movie::StepRow;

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
    const Value step[] = {kMainAddress, row.name, row.first_line, row.last_line};
    rt.call("QV_ESASTEP", step);
  }
}

}  // namespace qv::test
