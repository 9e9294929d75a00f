// INIT_MAIN$: the runtime state and the step map the error handler names failing lines with.
#include <array>

#include "qv/servers.hpp"
#include "qv/movie/procedures.hpp"
#include "qv/movie/step_map_rows.hpp"
#include "qv/runtime.hpp"

namespace qv::movie {

Value init_main(Runtime& rt, Args) {
  CallStack::Guard frame(rt.call_stack(), "INIT_MAIN$");
  qv_on(rt);
  const std::array<Value, 2> base{Value(kMainAddress), Value(kMainBaseLine)};
  qv_esares(rt, base);
  const std::array<Value, 2> goal{Value(kMainAddress), Value(kMainGoal)};
  qv_esagoal(rt, goal);
  for (const StepRow& row : kStepRows) {
    const std::array<Value, 4> step{Value(kMainAddress), Value(row.name), Value(row.first_line), Value(row.last_line)};
    qv_esastep(rt, step);
  }
  return {};
}

}  // namespace qv::movie
