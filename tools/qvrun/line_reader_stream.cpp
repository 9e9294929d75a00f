#include "line_reader.hpp"

namespace qv::qvrun {

namespace {

class StreamReader final : public LineReader {
 public:
  explicit StreamReader(std::istream& in) : in_(in) {}

  std::optional<std::string> read(const char*) override {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    // Input written on Windows ends its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

 private:
  std::istream& in_;
};

}  // namespace

std::unique_ptr<LineReader> stream_reader(std::istream& in) { return std::make_unique<StreamReader>(in); }

}  // namespace qv::qvrun
