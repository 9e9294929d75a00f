#pragma once
// The dynamic value that every table, registry and operation of the runtime holds and passes.

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

class Runtime;
class Value;
class Array;
struct Closure;

using ArrayRef = std::shared_ptr<Array>;
using ClosureRef = std::shared_ptr<const Closure>;
using Args = std::span<const Value>;
using NativeFunction = std::function<Value(Runtime&, Args)>;

// A day number; 0 is the empty date.
struct Date {
  std::int64_t day = 0;
  auto operator<=>(const Date&) const = default;
};

// A callable held as a value (a button's action, a code block).
struct Closure {
  NativeFunction call;
  std::string source;  // how it was written, for printing
};

enum class Kind { Nil, Logical, Number, Text, Date, Array, Closure };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T n) : data_(static_cast<std::int64_t>(n)) {}
  Value(double d);  // integral values within range are kept exact
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Date d) : data_(d) {}
  Value(ArrayRef a);
  Value(ClosureRef c);

  // A text is copied outside the variant's own copy: when that copy runs out of memory, the
  // standard library of GCC 12 destroys an alternative it never built. Only a text's copy can
  // throw; every other alternative is copied as the variant does it.
  Value(const Value& other) {
    if (const std::string* s = std::get_if<std::string>(&other.data_))
      data_.emplace<std::string>(*s);
    else
      data_ = other.data_;
  }
  Value& operator=(const Value& other) {
    if (const std::string* s = std::get_if<std::string>(&other.data_)) {
      if (this != &other) {
        std::string copy(*s);
        data_ = std::move(copy);
      }
      return *this;
    }
    data_ = other.data_;
    return *this;
  }
  Value(Value&&) noexcept = default;
  Value& operator=(Value&&) noexcept = default;
  ~Value() = default;

  Kind kind() const {
    switch (data_.index()) {
      case 0: return Kind::Nil;
      case 1: return Kind::Logical;
      case 2:
      case 3: return Kind::Number;
      case 4: return Kind::Text;
      case 5: return Kind::Date;
      case 6: return Kind::Array;
      default: return Kind::Closure;
    }
  }
  bool is_nil() const { return kind() == Kind::Nil; }
  bool is_logical() const { return kind() == Kind::Logical; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_integer() const { return std::holds_alternative<std::int64_t>(data_); }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_date() const { return kind() == Kind::Date; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_closure() const { return kind() == Kind::Closure; }

  // Accessors with a neutral answer for other kinds, so callers never read a wrong alternative.
  // The common ones are inline: the runtime's loops read them for every row they pass.
  bool logical() const {  // false unless a true logical
    const bool* b = std::get_if<bool>(&data_);
    return b && *b;
  }
  double number() const;  // 0 unless a number
  std::int64_t integer() const {  // truncated towards zero; 0 unless a number
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) return *i;
    return truncated_fraction();
  }
  const std::string& text() const {  // "" unless a text
    const std::string* s = std::get_if<std::string>(&data_);
    return s ? *s : kEmptyText;
  }
  Date date() const;  // empty unless a date
  const ArrayRef& array() const {  // null unless an array
    const ArrayRef* a = std::get_if<ArrayRef>(&data_);
    return a ? *a : kNoArray;
  }
  const ClosureRef& closure() const;  // null unless a closure

  // One-letter type code: C N L D A B U.
  char type_code() const;

  // Same kind and same content; arrays and closures by identity. Numbers compare by value.
  bool identical(const Value& other) const;

  // The array this value holds, for a dying array to take it out without recursion (~Array);
  // null unless an array. The value is left holding an empty reference.
  ArrayRef* array_slot_for_release() { return std::get_if<ArrayRef>(&data_); }

 private:
  static const std::string kEmptyText;
  static const ArrayRef kNoArray;
  // integer() of a value that holds no integer: a fraction truncated, else 0.
  std::int64_t truncated_fraction() const;

  std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, ArrayRef, ClosureRef> data_;
};

// Lets an index notice edits made to the tables it covers, wherever they come from.
struct EditWatch {
  std::uint64_t generation = 0;
};

// A 1-based list of values, shared by reference: records and tables alias each other on purpose.
// An array may hold itself (directly or further down): reference counting never frees such a
// cycle, which stays allocated until the process ends.
class Array {
 public:
  Array() = default;
  explicit Array(std::vector<Value> items) : items_(std::move(items)) {}
  Array(const Array&) = default;
  Array(Array&&) = default;
  Array& operator=(const Array&) = default;
  Array& operator=(Array&&) = default;
  // Frees nested arrays with a work list of its own, never by recursion, however deep they go.
  ~Array();

  static ArrayRef make(std::vector<Value> items = {}) { return std::make_shared<Array>(std::move(items)); }
  static ArrayRef of_size(std::size_t n) { return make(std::vector<Value>(n)); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  bool has(std::int64_t pos) const { return pos >= 1 && static_cast<std::size_t>(pos) <= items_.size(); }

  // 1-based; the caller checks has() first.
  const Value& at(std::size_t pos) const { return items_[pos - 1]; }
  const Value& operator[](std::size_t pos) const { return items_[pos - 1]; }
  const Value& back() const { return items_.back(); }
  const std::vector<Value>& items() const { return items_; }

  void set(std::size_t pos, Value v) {
    items_[pos - 1] = std::move(v);
    touched();
  }
  void push(Value v) {
    items_.push_back(std::move(v));
    touched();
  }
  void insert(std::size_t pos, Value v) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos - 1), std::move(v));
    touched();
  }
  void erase(std::size_t pos) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    touched();
  }
  void resize(std::size_t n) {
    items_.resize(n);
    touched();
  }
  void clear() {
    items_.clear();
    touched();
  }

  void set_watch(std::shared_ptr<EditWatch> watch) { watch_ = std::move(watch); }
  const std::shared_ptr<EditWatch>& watch() const { return watch_; }

 private:
  void touched() {
    if (watch_) ++watch_->generation;
  }

  std::vector<Value> items_;
  std::shared_ptr<EditWatch> watch_;
};

// Builds an array from a brace list: record({1, "a", false}).
inline ArrayRef record(std::initializer_list<Value> fields) { return Array::make(std::vector<Value>(fields)); }

// A registered operation as C++ calls it directly.
using Operation = Value (*)(Runtime&, Args);
// Calls an operation with its arguments written in place: call_operation(qv_newatom, rt, {"DATA"}).
inline Value call_operation(Operation op, Runtime& rt, std::initializer_list<Value> args = {}) {
  return op(rt, Args(args.begin(), args.size()));
}

}  // namespace qv
