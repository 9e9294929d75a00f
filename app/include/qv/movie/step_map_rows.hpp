#pragma once
// The visual steps behind the main resistance's generated lines, as INIT_MAIN$ loads them.

#include <array>
#include <string_view>

namespace qv::movie {

inline constexpr std::string_view kMainAddress = "Circuits\\Main\\Main\\Main";
inline constexpr std::string_view kMainGoal = "Main";
// Generated line at which the main resistance's code begins.
inline constexpr int kMainBaseLine = 53;

struct StepRow {
  std::string_view name;
  int first_line;  // counted from the base line; 0..0 marks a group heading
  int last_line;
};

inline constexpr std::size_t kStepRowCount = 54;
extern const std::array<StepRow, kStepRowCount> kStepRows;

}  // namespace qv::movie
