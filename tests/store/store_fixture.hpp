/*
 * Gives store tests a runtime of their own and short forms for driving it. GoogleTest builds a new
 * fixture object for each test, so tables, flags and variables do not carry over. Tests change
 * state through operations called by name or directly through the globals and variables, then read
 * the tables and system slots back. A server has to be made with new_server before data is
 * declared, and set_flags chooses the section that the declarations apply to.
 */
#pragma once
// A runtime with a server, and short ways to call operations, declare a tree and read the tables.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_records.hpp"
#include "test_runtime.hpp"

namespace qv::test {

class StoreTest : public ::testing::Test {
 protected:
  TestRuntime t;
  // Bound to a member of t, so it must stay declared after t.
  Runtime& rt = t.rt;

  Value call(std::string_view name, std::vector<Value> args = {}) { return rt.call(name, args); }

  void new_server(const char* name = "S1") { call("QV_NEWSERVER", {name, "Slave", ""}); }
  void set_flags(int data, int vessels, int section) {
    rt.set_global(Global::Flag, data);
    rt.set_global(Global::Flag2, vessels);
    rt.set_global(Global::Flag3, section);
  }
  // The data section as generated code opens it.
  void data_section() { set_flags(mode::kDataSection, mode::kVesselsNormal, mode::kNoSection); }
  void select(const Value& atom_name, const Value& shell_name, const Value& subshell_name) {
    call("QV_SELECT", {1, atom_name});
    call("QV_SELECT", {2, shell_name});
    call("QV_SELECT", {3, subshell_name});
  }

  Array& table(Global g) { return rt.table(g); }
  // Positions count from 1, as in electron_at(1) for the first electron. The result refers to the
  // stored row, so writing through it changes the table.
  Array& row(Global g, std::size_t pos) { return *rt.table(g)[pos].array(); }
  Array& electron_at(std::size_t pos) { return row(Global::Vars, pos); }
  const Value& sys(std::size_t s) { return rt.sysmem(s); }
  ArrayRef domain() { return rt.sysmem(slot::kDomain).array(); }
  std::int64_t cursor() { return rt.sysmem(slot::kDomainCursor).integer(); }

  // An array of electron positions.
  template <class Numbers>
  static ArrayRef positions(const Numbers& numbers) {
    std::vector<Value> items;
    for (std::int64_t n : numbers) items.emplace_back(n);
    return Array::make(std::move(items));
  }
  // A brace list cannot deduce Numbers, so this overload accepts it. Naming the template argument
  // selects the template; a plain call would come back here.
  static ArrayRef positions(std::initializer_list<std::int64_t> numbers) {
    return positions<std::initializer_list<std::int64_t>>(numbers);
  }

  // The positions or numbers of an array, for comparing with a brace list.
  static std::vector<std::int64_t> numbers(const Array& a) {
    std::vector<std::int64_t> out;
    for (const Value& v : a.items()) out.push_back(v.integer());
    return out;
  }
  static std::vector<std::string> texts(const Array& a) {
    std::vector<std::string> out;
    for (const Value& v : a.items()) out.push_back(v.text());
    return out;
  }
  std::vector<std::string> electron_names() {
    std::vector<std::string> out;
    for (const Value& v : table(Global::Vars).items()) out.push_back(v.array()->at(electron::kName).text());
    return out;
  }
  Value variable(std::string_view name) {
    const Value* v = rt.variables().find(name);
    return v ? *v : Value("<none>");
  }
};

}  // namespace qv::test
