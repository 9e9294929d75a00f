// qvrun FILE [ARG...]: loads a script of functions and calls its MAIN with the arguments as texts.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "qv/servers.hpp"
#include "qv/error_handler.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/terminal_console.hpp"
#include "script_loader.hpp"

namespace {

constexpr int kFailedRun = 1;
constexpr int kNotLoaded = 2;
constexpr int kFirstScriptArgument = 2;

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < kFirstScriptArgument) {
    std::fprintf(stderr, "usage: qvrun FILE [ARG...]\n");
    return kNotLoaded;
  }
  qv::TerminalConsole console;
  qv::Runtime rt(console);
  qv::install_error_handler(rt);
  try {
    qv::install_framework(rt);
    qv::qv_on(rt);

    std::string source;
    if (!read_file(argv[1], source)) {
      std::fprintf(stderr, "qvrun: cannot read %s\n", argv[1]);
      return kNotLoaded;
    }
    const qv::script::LoadResult loaded = qv::script::load_script(rt, source, std::cout);
    if (!loaded.program) {
      std::fprintf(stderr, "%s\n", qv::script::load_error_text(argv[1], loaded.error).c_str());
      return kNotLoaded;
    }
    std::vector<qv::Value> args;
    for (int i = kFirstScriptArgument; i < argc; ++i) args.emplace_back(argv[i]);
    rt.call("MAIN", args);
  } catch (const qv::ErrorUnwind&) {
    std::cout.flush();
    return kFailedRun;
  }
  std::cout.flush();
  return 0;
}
