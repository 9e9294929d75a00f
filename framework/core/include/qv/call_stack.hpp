#pragma once
// The active functions of generated code and scripts, with the line each is executing,
// so the error handler can map a failure back to the step that produced it.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CallStack {
 public:
  struct Frame {
    std::string_view name;  // must outlive the frame: a literal or a registry entry's name
    int line = 0;
    std::string_view file;  // a script's file, when the frame runs one; must outlive the frame
  };

  // Enters a frame for the guard's lifetime.
  class Guard {
   public:
    Guard(CallStack& stack, std::string_view name) : stack_(stack), index_(stack.frames_.size()) {
      stack_.frames_.push_back({name, 0, {}});
    }
    ~Guard() { stack_.frames_.pop_back(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    void line(int n) { stack_.frames_[index_].line = n; }
    void at(std::string_view file, int line) {
      Frame& f = stack_.frames_[index_];
      f.file = file;
      f.line = line;
    }

   private:
    CallStack& stack_;
    std::size_t index_;
  };

  // A frame copied out, to be shown after the stack has unwound past it.
  struct TracedFrame {
    std::string name;
    int line = 0;
    std::string file;
  };

  std::size_t depth() const { return frames_.size(); }
  // Innermost first, down to the first frame without a name (a host's own).
  std::vector<TracedFrame> snapshot() const {
    std::vector<TracedFrame> out;
    for (auto f = frames_.rbegin(); f != frames_.rend() && !f->name.empty(); ++f)
      out.push_back({std::string(f->name), f->line, std::string(f->file)});
    return out;
  }
  // Level 0 is the innermost frame; nullptr past the outermost.
  const Frame* at_level(std::size_t level) const {
    return level < frames_.size() ? &frames_[frames_.size() - 1 - level] : nullptr;
  }

 private:
  std::vector<Frame> frames_;
};

}  // namespace qv
