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
#include <new>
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

// A tagged union rather than a std::variant: numbers, logicals and dates copy as plain words,
// which is most of what an interpreter's loops copy.
class Value {
 public:
  Value() noexcept {}
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : tag_(Tag::Logical) { logical_ = b; }
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T n) noexcept : tag_(Tag::Integer) {
    integer_ = static_cast<std::int64_t>(n);
  }
  Value(double d);  // integral values within range are kept exact
  Value(std::string s) : tag_(Tag::Text) { new (&text_) std::string(std::move(s)); }
  Value(std::string_view s) : tag_(Tag::Text) { new (&text_) std::string(s); }
  Value(const char* s) : tag_(Tag::Text) { new (&text_) std::string(s); }
  Value(Date d) noexcept : tag_(Tag::Date) { date_ = d; }
  Value(ArrayRef a);
  Value(ClosureRef c);

  Value(const Value& other) {
    if (other.is_plain()) {
      word_ = other.word_;
      tag_ = other.tag_;
    } else {
      copy_from(other);
    }
  }
  Value(Value&& other) noexcept {
    if (other.is_plain()) {
      word_ = other.word_;
      tag_ = other.tag_;
    } else {
      move_from(std::move(other));
    }
  }
  // A text's copy is made before this value lets go of its own, so running out of memory leaves
  // it as it was.
  Value& operator=(const Value& other) {
    if (this == &other) return *this;
    if (other.is_plain() && is_plain()) {
      word_ = other.word_;
      tag_ = other.tag_;
      return *this;
    }
    Value copy(other);
    return *this = std::move(copy);
  }
  Value& operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    if (!is_plain()) destroy();
    if (other.is_plain()) {
      word_ = other.word_;
      tag_ = other.tag_;
    } else {
      move_from(std::move(other));
    }
    return *this;
  }
  ~Value() {
    if (!is_plain()) destroy();
  }

  Kind kind() const {
    switch (tag_) {
      case Tag::Nil: return Kind::Nil;
      case Tag::Logical: return Kind::Logical;
      case Tag::Integer:
      case Tag::Real: return Kind::Number;
      case Tag::Text: return Kind::Text;
      case Tag::Date: return Kind::Date;
      case Tag::Array: return Kind::Array;
      case Tag::Closure: break;
    }
    return Kind::Closure;
  }
  bool is_nil() const { return tag_ == Tag::Nil; }
  bool is_logical() const { return tag_ == Tag::Logical; }
  bool is_number() const { return tag_ == Tag::Integer || tag_ == Tag::Real; }
  bool is_integer() const { return tag_ == Tag::Integer; }
  bool is_text() const { return tag_ == Tag::Text; }
  bool is_date() const { return tag_ == Tag::Date; }
  bool is_array() const { return tag_ == Tag::Array; }
  bool is_closure() const { return tag_ == Tag::Closure; }

  // Accessors with a neutral answer for other kinds, so callers never read a wrong alternative.
  // The common ones are inline: the runtime's loops read them for every row they pass.
  bool logical() const { return tag_ == Tag::Logical && logical_; }  // false unless a true logical
  double number() const {  // 0 unless a number
    if (tag_ == Tag::Integer) return static_cast<double>(integer_);
    return tag_ == Tag::Real ? real_ : 0.0;
  }
  std::int64_t integer() const {  // truncated towards zero; 0 unless a number
    if (tag_ == Tag::Integer) return integer_;
    return truncated_fraction();
  }
  const std::string& text() const { return tag_ == Tag::Text ? text_ : kEmptyText; }  // "" unless a text
  Date date() const { return tag_ == Tag::Date ? date_ : Date{}; }  // empty unless a date
  const ArrayRef& array() const { return tag_ == Tag::Array ? array_ : kNoArray; }  // null unless an array
  const ClosureRef& closure() const;  // null unless a closure

  // Becomes the whole number `n` in place, as a loop's counter does.
  void set_integer(std::int64_t n) noexcept {
    if (!is_plain()) destroy();
    tag_ = Tag::Integer;
    integer_ = n;
  }
  // The text itself, to grow it in place; nullptr unless a text.
  std::string* text_for_update() { return tag_ == Tag::Text ? &text_ : nullptr; }

  // One-letter type code: C N L D A B U.
  char type_code() const;

  // Same kind and same content; arrays and closures by identity. Numbers compare by value.
  bool identical(const Value& other) const;

  // The array this value holds, for a dying array to take it out without recursion (~Array);
  // null unless an array. The value is left holding an empty reference.
  ArrayRef* array_slot_for_release() { return tag_ == Tag::Array ? &array_ : nullptr; }

 private:
  enum class Tag : std::uint8_t { Nil, Logical, Integer, Real, Date, Text, Array, Closure };

  static const std::string kEmptyText;
  static const ArrayRef kNoArray;
  // integer() of a value that holds no integer: a fraction truncated, else 0.
  std::int64_t truncated_fraction() const;

  // Nil, logicals, numbers and dates: one word, nothing to free.
  bool is_plain() const { return tag_ < Tag::Text; }
  void copy_from(const Value& other);
  void move_from(Value&& other) noexcept;
  void destroy() noexcept;

  Tag tag_ = Tag::Nil;
  union {
    std::uint64_t word_ = 0;
    bool logical_;
    std::int64_t integer_;
    double real_;
    Date date_;
    std::string text_;
    ArrayRef array_;
    ClosureRef closure_;
  };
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
