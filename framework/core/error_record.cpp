/*
 * Builds the records for the runtime's standard errors and formats a record as one line of text.
 * The public makers each choose a general code, a sub code and a description, and base_error puts
 * them into a record along with the operation or name concerned. Fields it does not set keep the
 * defaults of ErrorRecord.
 */
#include "qv/error_record.hpp"

namespace qv {

namespace {
constexpr int kBoundSubCode = 1132;
constexpr int kNoFunctionSubCode = 1001;
constexpr int kNoVariableSubCode = 1003;
constexpr int kSyntaxSubCode = 1449;
constexpr int kStringOverflowSubCode = 1209;
constexpr int kMemorySubCode = 1210;
const char* const kBase = "BASE";
}  // namespace

// With severity above 1 and both sub code and description given, bound_error("QV_CIRCUITS") reads
// "Error BASE/1132  Bound error: QV_CIRCUITS".
std::string error_message(const ErrorRecord& e) {
  std::string m = e.severity > 1 ? "Error" : "Warning";
  m += ' ';
  m += e.subsystem;
  m += '/';
  m += e.sub_code_given ? std::to_string(e.sub_code) : "???";
  if (e.description_given) {
    m += "  ";
    m += e.description;
  }
  // At most one of the two is shown: a file name hides the operation, and when both are empty the
  // line ends without a colon.
  if (!e.file_name.empty())
    m += ": " + e.file_name;
  else if (!e.operation.empty())
    m += ": " + e.operation;
  return m;
}

namespace {
ErrorRecord base_error(int gen, int sub_code, std::string description, std::string operation) {
  ErrorRecord e;
  e.gen_code = gen;
  e.subsystem = kBase;
  e.sub_code = sub_code;
  e.description = std::move(description);
  e.operation = std::move(operation);
  return e;
}
}  // namespace

ErrorRecord argument_error(int sub_code, std::string operation) {
  return base_error(gen_code::kArgument, sub_code, "Argument error", std::move(operation));
}

ErrorRecord bound_error(std::string operation) {
  return base_error(gen_code::kBound, kBoundSubCode, "Bound error", std::move(operation));
}

ErrorRecord zero_division(int sub_code, std::string operation) {
  ErrorRecord e = base_error(gen_code::kZeroDivision, sub_code, "Zero divisor", std::move(operation));
  // Among the makers here only this one sets can_default, so the flag has to be added after
  // base_error returns.
  e.can_default = true;
  return e;
}

ErrorRecord undefined_function(std::string name) {
  return base_error(gen_code::kNoFunction, kNoFunctionSubCode, "Undefined function", std::move(name));
}

// Shares its general code with undefined_function, so only the sub code, 1003 against 1001, and
// the description tell them apart.
ErrorRecord undefined_variable(std::string name) {
  return base_error(gen_code::kNoFunction, kNoVariableSubCode, "Variable does not exist", std::move(name));
}

// The offending text travels in the operation field and so ends up after the colon. An empty
// detail adds no parentheses.
ErrorRecord syntax_error(std::string text, std::string detail) {
  return base_error(gen_code::kSyntax, kSyntaxSubCode,
                    "Syntax error" + (detail.empty() ? std::string() : " (" + detail + ")"), std::move(text));
}

ErrorRecord text_too_long(std::string operation) {
  return base_error(gen_code::kStringOverflow, kStringOverflowSubCode, "String overflow", std::move(operation));
}

ErrorRecord out_of_memory(std::string operation) {
  return base_error(gen_code::kMemory, kMemorySubCode, "Memory low", std::move(operation));
}

}  // namespace qv
