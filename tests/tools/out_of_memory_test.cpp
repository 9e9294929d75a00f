// A script that allocates without bound, run by qvrun with little address space: the refused
// allocation is a run-time error through the handler ("Memory low"), logged and shown with its
// traceback, and the process ends with status 1, never with an abort.
#include <gtest/gtest.h>

#include "limited_process.hpp"
#include "temp_dir.hpp"

namespace qv::test {
namespace {

constexpr int kFatalExit = 1;
const std::string kQvrun = QV_QVRUN;
// Room for the program and its libraries, far too little for what the scripts ask.
constexpr rlim_t kAddressSpace = rlim_t{512} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Script {
  const char* what;
  std::string text;
  int failing_line;
  std::string operation_prefix;  // what the message names after "Memory low: "
};

const Script kScripts[] = {
    // The allocation fails inside a built-in function.
    {"in a function",
     "FUNCTION Main\n"
     "  keep := {}\n"
     "  DO WHILE .T.\n"
     "    AADD(keep, REPLICATE(\"x\", 1000000))\n"
     "  ENDDO\n"
     "RETURN NIL\n",
     4, ""},
    // The allocation fails in an operator, between calls.
    {"in an operator",
     "FUNCTION Main\n"
     "  big := REPLICATE(\"x\", 8000000)\n"
     "  keep := {}\n"
     "  DO WHILE .T.\n"
     "    item := big + \"y\"\n"
     "    AADD(keep, item)\n"
     "  ENDDO\n"
     "RETURN NIL\n",
     5, "MAIN"},
};

TEST(OutOfMemory, AScriptThatAllocatesWithoutBoundEndsThroughTheHandler) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot apply";
  for (const Script& s : kScripts) {
    SCOPED_TRACE(s.what);
    TempDir dir;
    write_file(dir.file("oom.prg"), s.text);
    const std::string log = dir.file("ErrorLog.htm");
    const LimitedRun r =
        run_limited(kQvrun, {"--error-log", log, "oom.prg"}, {{RLIMIT_AS, kAddressSpace}}, dir.path().string());
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, kFatalExit) << r.err;
    const std::string message = "Error BASE/1210  Memory low: " + s.operation_prefix;
    EXPECT_EQ(r.err.rfind("Runtime Error\n" + message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\noom.prg:" + std::to_string(s.failing_line) + ": in MAIN\n"), std::string::npos) << r.err;
    const std::string logged = read_file(log);
    EXPECT_NE(logged.find(message), std::string::npos) << logged;
    EXPECT_NE(logged.find("</BODY></HTML>"), std::string::npos) << logged;
  }
}

}  // namespace
}  // namespace qv::test
