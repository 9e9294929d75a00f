#pragma once
// A runtime with one server, attribute subshells and method branches whose resistances reach
// recording functions; an object-layer error ends the "process" by throwing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qv/gui_kit.hpp"
#include "qv/object_records.hpp"
#include "qv/records.hpp"
#include "test_runtime.hpp"

namespace qv::test {

struct ProcessEnded {
  int status;
};

class EndingGuiKit final : public GuiKit {
 public:
  void message_stop(std::string_view, std::string_view) override {}
  void release_hot_key(std::uintptr_t, std::int64_t) override {}
  void erase_font(std::size_t) override {}
  std::vector<ControlEntry> control_table() const override { return {}; }

 private:
  void end_process(int code) override { throw ProcessEnded{code}; }
};

struct MethodCall {
  std::string label;  // circuit\branch\method
  std::vector<Value> args;
  bool as_method;
  std::string this_object;
};

class ObjectWorld {
 public:
  ObjectWorld() {
    t.rt.seams().gui.install(std::make_unique<EndingGuiKit>());
    ev(R"q(QV_NEWSERVER("S1", "Slave", "000"))q");
  }

  Value ev(std::string_view text) { return t.rt.evaluate(text); }

  // An atom, shell and subshell holding one VARIABLE electron per name.
  void attributes(const std::string& atom, const std::string& shell, const std::string& subshell,
                  const std::vector<std::string>& names) {
    set_mode(mode::kDataSection, mode::kVesselsNormal, mode::kNoSection);
    ev("QV_NEWATOM(\"" + atom + "\")");
    ev("QV_NEWSHELL(\"" + shell + "\")");
    ev("QV_NEWSUBSHELL(\"" + subshell + "\")");
    for (const std::string& n : names) ev("QV_NEWVAR(\"" + n + "\", 1, NIL)");
  }

  // A circuit with one branch whose resistances are the methods; each reaches a recorder.
  void methods(const std::string& circuit, const std::string& branch, const std::vector<std::string>& names) {
    set_mode(mode::kDataClosed, mode::kReactionClosed, mode::kCircuitSection);
    ev("QV_NEWCIRCUIT(\"" + circuit + "\")");
    ev("QV_NEWBRANCH(\"" + branch + "\")");
    for (const std::string& n : names) {
      const std::string label = circuit + "\\" + branch + "\\" + n;
      const std::string function = "REC_" + circuit + "_" + branch + "_" + n;
      t.rt.functions().set(function, [this, label](Runtime& rt, Args args) -> Value {
        calls.push_back({label, std::vector<Value>(args.begin(), args.end()), rt.call("QV_CASMETHOD", {}).logical(),
                         rt.active_server_record()[server::kThisObject].text()});
        if (auto action = actions.find(label); action != actions.end()) rt.evaluate(action->second);
        return Value(label);
      });
      ev("QV_NRESIS(\"" + n + "\")");
      ev("QV_NEWR(\"" + function + "()\", \"Circuits\\" + label + "\")");
    }
  }

  // Evaluates; the exit status when the object layer ended the program, -1 otherwise.
  int end_status(std::string_view text) {
    try {
      ev(text);
    } catch (const ProcessEnded& e) {
      return e.status;
    }
    return -1;
  }

  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const MethodCall& c : calls) out.push_back(c.label);
    return out;
  }

  Array& object(std::size_t pos) { return *t.rt.table(Global::Objects)[pos].array(); }
  Array& members(std::size_t pos) { return *object(pos)[object_record::kMembers].array(); }
  void set_this(const std::string& name) { t.rt.active_server_record().set(server::kThisObject, name); }

  TestRuntime t;
  std::vector<MethodCall> calls;
  std::map<std::string, std::string> actions;  // label -> text evaluated inside that method

 private:
  void set_mode(int flag, int flag2, int flag3) {
    t.rt.set_global(Global::Flag, flag);
    t.rt.set_global(Global::Flag2, flag2);
    t.rt.set_global(Global::Flag3, flag3);
  }
};

// The class K used by most tests: attributes X, FEEDBACK, NEXT at A:B:C and the methods INIT,
// CLASSINIT, SHOW at C1\B1.
inline void declare_class_k(ObjectWorld& w) {
  w.attributes("A", "B", "C", {"X", "FEEDBACK", "NEXT"});
  w.methods("C1", "B1", {"INIT", "CLASSINIT", "SHOW"});
  w.ev(R"q(QV_NCLASS("K", NIL, "A:B:C", "C1\B1"))q");
}

}  // namespace qv::test
