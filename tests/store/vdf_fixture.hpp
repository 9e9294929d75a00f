#pragma once
// A virtual data file CUSTOMERS with fields CUST (C, 30) and QTY (N, 5), defined and opened.

#include "store_fixture.hpp"

namespace qv::test {

class VdfTest : public StoreTest {
 protected:
  void SetUp() override {
    new_server();
    data_section();
    call("QV_NEWATOM", {"FILES"});
    call("QV_NEWSHELL", {"CUSTOMERS"});
    call("QV_NEWSUBSHELL", {"DETAILS"});
    call("QV_NEWVAR", {"CUST_C_30", 1});
    call("QV_NEWVAR", {"QTY_N_5", 1});
    call("QV_NEWSUBSHELL", {"DATA"});
    set_flags(mode::kDataClosed, mode::kReactionClosed, mode::kNoSection);
    define("CUSTOMERS", "DETAILS", "DATA");
  }
  void define(const char* file, const char* details, const char* data) {
    call("QV_NVDF", {file, "FILES", "CUSTOMERS", details, "FILES", "CUSTOMERS", data});
  }
  void open() { call("QV_OVDF", {"CUSTOMERS"}); }
  // Appends a record through the field variables, as a program does.
  void add(const char* cust, int qty) {
    call("QV_ADDNR");
    rt.variables().set("CUST", cust);
    rt.variables().set("QTY", qty);
    call("QV_UR");
  }
  void add_records(std::initializer_list<std::pair<const char*, int>> records) {
    for (const auto& [cust, qty] : records) add(cust, qty);
  }
  std::int64_t record_number() { return call("QV_GRN").integer(); }
  std::int64_t record_count() { return call("QV_GRC").integer(); }
  // The value arrays of the records, in record order.
  std::vector<std::string> record_custs() {
    std::vector<std::string> out;
    for (const Value& v : table(Global::Vars).items()) {
      const Array& e = *v.array();
      if (e[electron::kName].text() == "DATA_BLOCK") out.push_back(e[electron::kValue].array()->at(1).text());
    }
    return out;
  }
};

}  // namespace qv::test
