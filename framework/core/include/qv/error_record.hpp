#pragma once
// What a failing operation hands to the process-wide error handler.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv {

// Generic codes the handler tells apart, and the ones the runtime raises itself.
namespace gen_code {
inline constexpr int kArgument = 1;
inline constexpr int kBound = 2;
inline constexpr int kStringOverflow = 3;
inline constexpr int kZeroDivision = 5;
inline constexpr int kMemory = 11;      // out of memory
inline constexpr int kNoFunction = 12;  // no such function / variable
inline constexpr int kSyntax = 15;
inline constexpr int kOpen = 21;
inline constexpr int kAppendLock = 40;
}  // namespace gen_code

inline constexpr int kSharingViolation = 32;
inline constexpr int kErrorSeverity = 2;

struct ErrorRecord {
  int gen_code = 0;
  int os_code = 0;
  bool can_default = false;
  int severity = kErrorSeverity;
  std::string subsystem;
  int sub_code = 0;
  std::string description;
  std::string file_name;
  std::string operation;
  // False only for a record a script built with a sub code that is no number ("/???")
  // or a description that is no text (no description piece at all).
  bool sub_code_given = true;
  bool description_given = true;
};

// The one-line message: "Error BASE/1081  Argument error: +".
std::string error_message(const ErrorRecord& e);

// Ready-made records for the errors the runtime raises itself.
ErrorRecord argument_error(int sub_code, std::string operation);
ErrorRecord bound_error(std::string operation);
ErrorRecord zero_division(int sub_code, std::string operation);
ErrorRecord undefined_function(std::string name);
ErrorRecord undefined_variable(std::string name);
ErrorRecord syntax_error(std::string text, std::string detail);
// A text (or a shown value) that would pass the longest text a script may hold.
ErrorRecord text_too_long(std::string operation);
// An allocation the system refused while a script or program was running.
ErrorRecord out_of_memory(std::string operation);

// Thrown when a handler returned from an error the failing operation cannot continue after.
class ErrorUnwind : public std::runtime_error {
 public:
  explicit ErrorUnwind(ErrorRecord e) : std::runtime_error(error_message(e)), record(std::move(e)) {}
  ErrorRecord record;
};

}  // namespace qv
