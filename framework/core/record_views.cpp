/*
 * Joins a veto row's three names into "Circuits\circuit\branch\resistance", or gives "" when one
 * is no text.
 */
#include "qv/record_views.hpp"

namespace qv {

std::string VetoRow::address() const {
  for (std::size_t f : {veto::kCircuit, veto::kBranch, veto::kResistance})
    if (!at(f).is_text()) return "";
  return "Circuits\\" + at(veto::kCircuit).text() + "\\" + at(veto::kBranch).text() + "\\" +
         at(veto::kResistance).text();
}

}  // namespace qv
