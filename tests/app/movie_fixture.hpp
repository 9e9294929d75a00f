#pragma once
// A runtime with the movie program and a recording kit; start-up runs with the given arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qv/movie/movie_program.hpp"
#include "recording_window_kit.hpp"
#include "test_runtime.hpp"

namespace qv::test {

class MovieFixture : public ::testing::Test {
 protected:
  MovieFixture() { movie::register_movie_program(t.rt); }

  void start(std::vector<std::string> arguments = {}) { movie::run_movie_program(t.rt, arguments); }
  Runtime& rt() { return t.rt; }

  TestRuntime t;
  RecordingWindowKit kit{t.rt};
};

}  // namespace qv::test
