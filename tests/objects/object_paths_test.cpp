// The object layer's edge cases: which init runs, reference names, THIS in writes and reads, the
// prefix rule of writes, two objects of one name, super calls, arguments in method paths.
#include <gtest/gtest.h>

#include "object_world.hpp"

namespace qv::test {
namespace {

using Labels = std::vector<std::string>;

// A name equal to the class name, after trimming and without regard to case, selects CLASSINIT: "
// k " counts as K. Another name, or NIL, selects INIT.
TEST(ObjectCreation, RunsClassInitForTheClassNameAndInitOtherwise) {
  struct Row {
    std::string create;  // the QV_NOBJECT call
    Labels expected;     // methods run by it
  };
  const Row rows[] = {
      {R"q(QV_NOBJECT("O1", "K"))q", {"C1\\B1\\INIT"}},
      {R"q(QV_NOBJECT(" k ", "K"))q", {"C1\\B1\\CLASSINIT"}},
      {R"q(QV_NOBJECT(NIL, "K"))q", {"C1\\B1\\INIT"}},
      {R"q(QV_NOBJECT("E1", "E"))q", {}},  // a class with neither method is silent
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.create);
    ObjectWorld w;
    declare_class_k(w);
    // Class E gets a branch holding SHOW alone, so neither declaring it nor creating E1 has an
    // init to run.
    w.methods("C2", "B1", {"SHOW"});
    w.ev(R"q(QV_NCLASS("E", NIL, "A:B:C", "C2\B1"))q");
    EXPECT_EQ(w.labels(), Labels{"C1\\B1\\CLASSINIT"});  // the class objects' creation
    // The CLASSINIT call made while K was declared must go, or it would be counted with the calls
    // of the row.
    w.calls.clear();
    // -1 means the creation came back without ending the program, which holds for the class
    // without init methods as well.
    EXPECT_EQ(w.end_status(row.create), -1);
    EXPECT_EQ(w.labels(), row.expected);
  }
}

// The reference is a pair, the word OBJECT and the object's id. Stored in a member, it lets a path
// walk on into the object, so K.NEXT.X and OBJ_2.X are the same attribute.
TEST(ObjectCreation, AnObjectWithoutANameIsReachedThroughItsReference) {
  ObjectWorld w;
  declare_class_k(w);
  const Value ref = w.ev(R"q(QV_NOBJECT(NIL, "K"))q");
  ASSERT_TRUE(ref.is_array());
  ASSERT_EQ(ref.array()->size(), 2u);
  EXPECT_EQ(ref.array()->at(1).text(), "OBJECT");
  EXPECT_EQ(ref.array()->at(2).integer(), 2);  // the class object took id 1
  EXPECT_EQ(w.object(2)[object_record::kName].text(), "OBJ_2");

  // Evaluated text cannot hold a C++ Value, so the reference is handed over through a variable.
  w.t.rt.variables().set("REF", ref);
  w.ev(R"q(QV_OOP1("K.NEXT", REF))q");
  w.ev(R"q(QV_OOP1("K.NEXT.X", 9))q");
  EXPECT_EQ(w.ev(R"q(QV_OOP2("OBJ_2.X"))q").integer(), 9);
  EXPECT_EQ(w.ev(R"q(QV_OOP2("K.NEXT.X"))q").integer(), 9);
  // NEXT is the first member written on the class object, hence entry 1. Its type is taken from
  // the stored reference.
  EXPECT_EQ(w.members(1)[1].array()->at(member_value::kType).text(), "OBJECT");
}

// In a write THISFORM, THIS and THISOBJ in either case stand for the current object. A read takes
// THIS and THISOBJ but ends the program on THISFORM, which is why that row expects status 1.
TEST(MemberPaths, ThisPrefixIsTakenByWritesOnly) {
  struct Row {
    std::string text;
    int status;         // -1: no end
    std::int64_t read;  // the value read back from O1.X afterwards
  };
  const Row rows[] = {
      {R"q(QV_OOP1("THISFORM.X", 7))q", -1, 7},
      {R"q(QV_OOP1("THIS.X", 7))q", -1, 7},
      {R"q(QV_OOP1("thisobj.X", 7))q", -1, 7},
      {R"q(QV_OOP2("THISFORM.X"))q", 1, 1},
      {R"q(QV_OOP2("THIS.X"))q", -1, 1},
      {R"q(QV_OOP2("THISOBJ.X"))q", -1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ObjectWorld w;
    declare_class_k(w);
    w.ev(R"q(QV_NOBJECT("O1", "K"))q");
    // X needs a value first: reading a declared attribute that was never written ends the program.
    // The 1 also differs from the 7 the write rows store.
    w.ev(R"q(QV_OOP1("O1.X", 1))q");
    w.set_this("O1");
    EXPECT_EQ(w.end_status(row.text), row.status);
    // When the call ended the program nothing is read back, so `read` has no effect in that row.
    if (row.status == -1) {
      EXPECT_EQ(w.ev(R"q(QV_OOP2("O1.X"))q").integer(), row.read);
    }
  }
}

// The match runs one way: FEEDBACKX is accepted because the declared FEEDBACK is a prefix of it,
// while a shorter FEEDBAC is refused, as the error tests show.
TEST(MemberPaths, WritesAcceptAnElementThatBeginsWithAnAttributeName) {
  ObjectWorld w;
  declare_class_k(w);
  w.ev(R"q(QV_NOBJECT("O1", "K"))q");
  w.ev(R"q(QV_OOP1("O1.FEEDBACKX", .T.))q");
  ASSERT_EQ(w.members(2).size(), 1u);
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kName).text(), "FEEDBACKX");
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kType).text(), "L");
  // A later write of FEEDBACK finds the entry that begins with it.
  w.ev(R"q(QV_OOP1("O1.FEEDBACK", 5))q");
  // Still one entry: the second write reused FEEDBACKX instead of adding FEEDBACK, and replaced
  // its value, type and width.
  ASSERT_EQ(w.members(2).size(), 1u);
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kValue).integer(), 5);
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kType).text(), "N");
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kWidth).integer(), 50);
}

// Objects are found by name and the first match wins, so INIT for the second DUP works on the
// first one.
TEST(ObjectCreation, TheSecondObjectOfANameRunsInitOnTheFirst) {
  ObjectWorld w;
  declare_class_k(w);
  // INIT stores the number of objects at the time it runs, which tells the two runs apart: with
  // K's class object in the table, the second DUP makes it 3.
  w.actions["C1\\B1\\INIT"] = R"q(QV_OOP1("THIS.X", LEN(QV_OBJECTS)))q";
  w.ev(R"q(QV_NOBJECT("DUP", "K"))q");
  w.ev(R"q(QV_NOBJECT("DUP", "K"))q");
  ASSERT_EQ(w.t.rt.table(Global::Objects).size(), 3u);
  ASSERT_EQ(w.members(2).size(), 1u);
  // A 3 in object 2 shows that the second creation's INIT wrote there. Object 3 has no member at
  // all.
  EXPECT_EQ(w.members(2)[1].array()->at(member_value::kValue).integer(), 3);
  EXPECT_TRUE(w.members(3).empty());
}

// MYSUPER starts from the current object's class and skips the first definition of the method it
// meets. With CHILD under PARENT that leaves P1's SHOW; without a parent nothing is left and the
// call ends the program.
TEST(MethodCalls, SuperCallsTakeTheNextDefinitionUpTheChain) {
  struct Row {
    bool with_parent;
    std::string path;
    int status;
    Labels expected;
  };
  const Row rows[] = {
      {true, "O1.SHOW()", -1, {"C1\\B1\\SHOW"}},
      {true, "MYSUPER.SHOW()", -1, {"P1\\B1\\SHOW"}},
      {false, "MYSUPER.SHOW()", 1, {}},  // no parent: no second definition
      {false, "O1.SHOW()", -1, {"C1\\B1\\SHOW"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ObjectWorld w;
    w.attributes("A", "B", "C", {"X"});
    w.methods("P1", "B1", {"SHOW"});
    w.ev(R"q(QV_NCLASS("PARENT", NIL, "A:B:C", "P1\B1"))q");
    w.methods("C1", "B1", {"SHOW"});
    w.ev(row.with_parent ? R"q(QV_NCLASS("CHILD", "PARENT", "A:B:C", "C1\B1"))q"
                         : R"q(QV_NCLASS("CHILD", NIL, "A:B:C", "C1\B1"))q");
    w.ev(R"q(QV_NOBJECT("O1", "CHILD"))q");
    w.set_this("O1");
    EXPECT_EQ(w.end_status("QV_OOP2(\"" + row.path + "\")"), row.status);
    // No clearing is needed before this: neither class has INIT or CLASSINIT, so the creations
    // recorded nothing.
    EXPECT_EQ(w.labels(), row.expected);
    if (row.status == 1) {
      EXPECT_EQ(w.t.console.output, "Error : Method SHOW() Not Found\n");
    }
  }
}

// The recorder returns its own label, so the result shows which method ran, and the recorded call
// shows what it was given. Name and method are matched without regard to case.
TEST(MethodCalls, PassTheArgumentsWrittenInThePathAndMarkTheCallAsAMethod) {
  ObjectWorld w;
  declare_class_k(w);
  w.ev(R"q(QV_NOBJECT("O1", "K"))q");
  w.calls.clear();
  EXPECT_EQ(w.ev(R"q(QV_OOP2("o1.Show(7, 8)"))q").text(), "C1\\B1\\SHOW");
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].args.size(), 2u);
  EXPECT_EQ(w.calls[0].args[0].integer(), 7);
  EXPECT_EQ(w.calls[0].args[1].integer(), 8);
  EXPECT_TRUE(w.calls[0].as_method);
  // The current object keeps the spelling used in the path, not the stored name O1.
  EXPECT_EQ(w.calls[0].this_object, "o1");
  // The method mark lasts for the call alone and is gone once the method has returned.
  EXPECT_FALSE(w.ev("QV_CASMETHOD()").logical());
  // Reached by its address, the same resistance does not run as a method.
  w.ev(R"q(QV_CALLR("Circuits\C1\B1\SHOW"))q");
  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_FALSE(w.calls[1].as_method);
}

// Paths are cut at each dot, even inside parentheses: O1.SHOW(1.5) becomes "O1", "SHOW(1" and
// "5)". The last piece is taken for the method name, so SHOW never runs.
TEST(MethodCalls, ADecimalArgumentSplitsThePath) {
  ObjectWorld w;
  declare_class_k(w);
  w.ev(R"q(QV_NOBJECT("O1", "K"))q");
  w.calls.clear();
  w.t.console.output.clear();
  EXPECT_EQ(w.end_status(R"q(QV_OOP2("O1.SHOW(1.5)"))q"), 1);
  EXPECT_EQ(w.t.console.output, "Error : Method 5) Not Found\n");
  EXPECT_TRUE(w.calls.empty());
}

// QV_HOOP1 splits at a dot or a given separator and keeps empty pieces. QV_HOOP2 lists attributes
// and QV_HOOP3 methods; an address with too few parts gives an empty array, not an error.
TEST(MemberNames, SplitAndListTheNamesOfAnAddress) {
  ObjectWorld w;
  declare_class_k(w);
  struct Row {
    std::string text;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {R"q(QV_HOOP1("a.b..c"))q", {"a", "b", "", "c"}},
      {R"q(QV_HOOP1("abc"))q", {"abc"}},
      {R"q(QV_HOOP1("x:y", ":"))q", {"x", "y"}},
      {R"q(QV_HOOP2(" a :b:c"))q", {"X", "FEEDBACK", "NEXT"}},
      {R"q(QV_HOOP2("A:B"))q", {}},
      {R"q(QV_HOOP3("c1\b"))q", {"INIT", "CLASSINIT", "SHOW"}},
      {R"q(QV_HOOP3("C1"))q", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const Value v = w.ev(row.text);
    ASSERT_TRUE(v.is_array());
    std::vector<std::string> got;
    for (const Value& e : v.array()->items()) got.push_back(e.text());
    EXPECT_EQ(got, row.expected);
  }
}

// While O1 is set, ".X" is read and written as O1.X.
TEST(WithObject, PutsItsNameInFrontOfPathsThatBeginWithADot) {
  ObjectWorld w;
  declare_class_k(w);
  w.ev(R"q(QV_NOBJECT("O1", "K"))q");
  w.ev(R"q(QV_WITHOBJ("O1"))q");
  // O1 has id 2 because K's class object was created before it.
  EXPECT_EQ(w.t.rt.active_server_record()[server::kWithObjectId].integer(), 2);
  w.ev(R"q(QV_OOP1(".X", 4))q");
  EXPECT_EQ(w.ev(R"q(QV_OOP2(".X"))q").integer(), 4);
  w.ev("QV_EWITHOBJECT()");
  EXPECT_EQ(w.t.rt.active_server_record()[server::kWithObjectName].text(), "");
  // The path that gave 4 above now has no object in front of it and ends the program.
  EXPECT_EQ(w.end_status(R"q(QV_OOP2(".X"))q"), 1);
}

}  // namespace
}  // namespace qv::test
