// The object layer's error lines through the script host: the printed line, nothing after it, and
// the failure status of the process.
#include <gtest/gtest.h>

#include "process.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

// The script host is run as a separate program, so the exit status checked here is a real one and
// not the exception the in-process tests use.
const std::string kQvrun = QV_QVRUN;
constexpr int kFailure = 1;
constexpr int kSuccess = 0;

// A server, the class K (attributes X and NEXT, methods INIT and SHOW) and its object O1.
const std::string kPrelude = R"prg(FUNCTION Main
  QV_NEWSERVER("S1", "Slave", "000")
  QV_FLAG := 1
  QV_FLAG2 := 1
  QV_FLAG3 := 1
  QV_NEWATOM("A")
  QV_NEWSHELL("B")
  QV_NEWSUBSHELL("C")
  QV_NEWVAR("X", 1, NIL)
  QV_NEWVAR("NEXT", 1, NIL)
  QV_FLAG := 4
  QV_FLAG2 := 3
  QV_FLAG3 := 2
  QV_NEWCIRCUIT("C1")
  QV_NEWBRANCH("B1")
  QV_NRESIS("INIT")
  QV_NRESIS("SHOW")
  QV_NEWR("KINIT()", "Circuits\C1\B1\INIT")
  QV_NEWR("KSHOW()", "Circuits\C1\B1\SHOW")
  QV_NCLASS("K", NIL, "A:B:C", "C1\B1")
  QV_NOBJECT("O1", "K")
  ? "ready"
)prg";

// The prelude leaves Main open, so a row's statements become part of its body and this text closes
// it. "not reached" is printed just when those statements return. KINIT and KSHOW are the
// functions the prelude's resistances lead to.
const std::string kEpilogue = R"prg(  ? "not reached"
RETURN NIL

FUNCTION KINIT
  ? "init", QV_CASMETHOD()
RETURN NIL

FUNCTION KSHOW(a)
  ? "show", a, QV_CASMETHOD()
RETURN a
)prg";

struct Row {
  std::string name;
  std::string statements;
  int status;
  std::string output;  // after "init" and "ready"
};

// The first row succeeds on purpose: it proves that the marker line does appear after a call that
// returns, so its absence in the failing rows means something.
TEST(ObjectProcess, ErrorLinesEndTheProgramWithAFailureStatus) {
  const Row rows[] = {
      {"a method call that works", "  QV_OOP2(\"O1.SHOW(3)\")\n", kSuccess, "show 3 .T.\nnot reached\n"},
      {"unknown class", "  QV_NOBJECT(\"Z\", \"NOPE\")\n", kFailure, "Error : class not found\n"},
      {"unknown object", "  QV_OOP2(\"NOBODY.X\")\n", kFailure, " ERROR : OBJECT NOT FOUND \n"},
      {"missing parent", "  QV_NCLASS(\"ORPH\", \"GHOST\", \"A:B:C\", \"C1\\B1\")\n", kFailure,
       " Error Mother Class not found ! \n Mother Class Name :- GHOST\n"},
      {"unknown method", "  QV_OOP2(\"O1.NOSUCH()\")\n", kFailure, "Error : Method NOSUCH() Not Found\n"},
      {"unknown attribute", "  QV_OOP1(\"O1.Y\", 1)\n", kFailure, "Error : Attribute Y Not Found\n"},
      {"decimal argument", "  QV_OOP2(\"O1.SHOW(1.5)\")\n", kFailure, "Error : Method 5) Not Found\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string script = dir.file("objects.prg");
    // Each row's script goes into a fresh folder, together with the files that catch its output
    // and errors.
    write_file(script, kPrelude + row.statements + kEpilogue);
    const Spawned p = spawn_captured(kQvrun, {script}, dir.file("out.txt"), dir.file("err.txt"));
    // Without a started process there is no status to wait for and no output to compare, so the
    // test stops here.
    ASSERT_NE(p.pid, -1);
    EXPECT_EQ(wait_status(p.pid), row.status);
    // "init .T." comes once, from creating O1. K has no CLASSINIT, so declaring it prints nothing.
    // The comparison is exact, so anything printed after the error line fails the row.
    EXPECT_EQ(read_file(p.out_path), "init .T.\nready\n" + row.output);
  }
}

}  // namespace
}  // namespace qv::test
