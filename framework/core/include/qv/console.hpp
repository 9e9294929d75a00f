#pragma once
// The text console that trace screens and console lines go to.

#include <string_view>

namespace qv {

class Console {
 public:
  virtual ~Console() = default;
  // Colour in the runtime's notation, e.g. "BG+/RB" (bright cyan on magenta).
  virtual void set_colour(std::string_view colour) = 0;
  // Clears the screen, homes the cursor and drops pending input.
  virtual void clear() = 0;
  virtual void write(std::string_view text) = 0;
  // Waits for one key press; returns at once when there is no keyboard to wait for.
  virtual void wait_key() = 0;

  void write_line(std::string_view text) {
    write(text);
    write("\n");
  }
};

}  // namespace qv
