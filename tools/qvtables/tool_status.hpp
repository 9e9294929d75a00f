#pragma once
// What every qvtables command shares: its exit statuses and how it reports a problem.
#include <iostream>
#include <string>
#include <string_view>

namespace qvtables {

inline constexpr int kDone = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

inline int failure(std::string_view problem) {
  std::cerr << "qvtables: " << problem << "\n";
  return kFailure;
}

}  // namespace qvtables
