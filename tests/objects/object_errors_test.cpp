// Every way the object layer ends the program: the line printed and the failure status, including
// the cases it decides itself (no ".", a removed class, short addresses, circular parents,
// following a member that holds no reference).
#include <gtest/gtest.h>

#include <functional>

#include "object_world.hpp"

namespace qv::test {
namespace {

// One case. `setup` runs after class K and its object O1 exist, `failing` is the call that must
// end the program, and `lines` is the whole console text that call may print.
struct Row {
  std::string name;
  std::function<void(ObjectWorld&)> setup;
  std::string failing;
  std::string lines;
};

void nothing(ObjectWorld&) {}

// CA has to start without a parent, because a class that names an absent parent ends the program
// at its declaration (the "missing parent" row). The circle can therefore be closed only once CB
// exists.
void make_circle(ObjectWorld& w) {
  w.ev(R"q(QV_NCLASS("CA", NIL, "A:B:C", "C1\B1"))q");
  w.ev(R"q(QV_NCLASS("CB", "CA", "A:B:C", "C1\B1"))q");
  // The parent of CA is changed afterwards, as generated code may do through QV_CLASSES.
  Array& classes = w.t.rt.table(Global::Classes);
  // Positions count from 1 and CB was appended last, so size() - 1 is CA. From here CB leads to CA
  // and CA back to CB, and a search for SHOW, which neither class's branch holds, has to stop by
  // itself.
  classes[classes.size() - 1].array()->set(class_record::kParent, "CB");
}

TEST(ObjectErrors, PrintTheirLineAndEndWithStatusOne) {
  const Row rows[] = {
      {"unknown class", nothing, R"q(QV_NOBJECT("Z", "NOPE"))q", "Error : class not found\n"},
      {"unknown object", nothing, R"q(QV_OOP2("NOBODY.X"))q", " ERROR : OBJECT NOT FOUND \n"},
      {"unknown object in a write", nothing, R"q(QV_OOP1("NOBODY.X", 1))q", " ERROR : OBJECT NOT FOUND \n"},
      {"missing parent", nothing, R"q(QV_NCLASS("ORPH", "GHOST", "A:B:C", "C1\B1"))q",
       " Error Mother Class not found ! \n Mother Class Name :- GHOST\n"},
      {"unknown method", nothing, R"q(QV_OOP2("O1.NOSUCH(1)"))q", "Error : Method NOSUCH(1) Not Found\n"},
      {"declared attribute never written", nothing, R"q(QV_OOP2("O1.X"))q", "Error : Method X Not Found\n"},
      {"unknown attribute", nothing, R"q(QV_OOP1("O1.Y", 1))q", "Error : Attribute Y Not Found\n"},
      {"shorter than an attribute name", nothing, R"q(QV_OOP1("O1.FEEDBAC", 1))q",
       "Error : Attribute FEEDBAC Not Found\n"},
      {"read without a dot", nothing, R"q(QV_OOP2("O1"))q", "Error : Method O1 Not Found\n"},
      {"write without a dot", nothing, R"q(QV_OOP1("O1", 1))q", "Error : Attribute O1 Not Found\n"},
      {"removed class", [](ObjectWorld& w) { w.ev(R"q(QV_DELCLASS("K"))q"); }, R"q(QV_OOP2("O1.SHOW()"))q",
       "Error : class not found\n"},
      {"short attribute address", [](ObjectWorld& w) { w.ev(R"q(QV_NCLASS("SH", NIL, "A:B", "C1"))q"); },
       R"q(QV_OOP1("SH.X", 1))q", "Error : Attribute X Not Found\n"},
      {"short method address", [](ObjectWorld& w) { w.ev(R"q(QV_NCLASS("SH", NIL, "A:B", "C1"))q"); },
       R"q(QV_OOP2("SH.SHOW()"))q", "Error : Method SHOW() Not Found\n"},
      {"circular parents", make_circle, R"q(QV_OOP2("CB.SHOW()"))q",
       " Error Mother Class not found ! \n Mother Class Name :- CB\n"},
      {"member without a reference", [](ObjectWorld& w) { w.ev(R"q(QV_OOP1("O1.X", 5))q"); },
       R"q(QV_OOP2("O1.X.NEXT"))q", " ERROR : OBJECT NOT FOUND \n"},
      {"super call of a method defined once", [](ObjectWorld& w) { w.set_this("O1"); },
       R"q(QV_OOP2("MYSUPER.SHOW()"))q", "Error : Method SHOW() Not Found\n"},
  };
  // Each row gets a world of its own, since a removed class or a changed parent would alter the
  // rows after it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ObjectWorld w;
    declare_class_k(w);
    w.ev(R"q(QV_NOBJECT("O1", "K"))q");
    row.setup(w);
    // Drops whatever the setup printed, so that the comparison below covers the failing call
    // alone.
    w.t.console.output.clear();
    // end_status gives -1 when the call returns normally, so a call that fails to end the program
    // is caught here too.
    EXPECT_EQ(w.end_status(row.failing), 1);
    EXPECT_EQ(w.t.console.output, row.lines);
  }
}

}  // namespace
}  // namespace qv::test
