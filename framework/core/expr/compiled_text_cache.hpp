#pragma once
// The evaluator's texts and their compiled forms, least recently used dropped first.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "qv/evaluator.hpp"

namespace qv::expr {

class CompiledTextCache {
 public:
  explicit CompiledTextCache(std::size_t capacity) : capacity_(capacity) { index_.reserve(capacity); }

  // The cached form, now the most recently used; nullptr when the text is not cached. The
  // pointer is valid until the next insert: copy it before running code that may compile.
  const CompiledExpression* find(std::string_view text) {
    const auto it = index_.find(text);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->second;
  }

  // The text must not be cached yet. A dropped form lives on for as long as someone holds it.
  void insert(std::string_view text, CompiledExpression compiled) {
    if (capacity_ == 0) return;
    if (entries_.size() >= capacity_) {
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
    entries_.emplace_front(std::string(text), std::move(compiled));
    // The key views the text stored in the list node, which never moves.
    index_.emplace(entries_.front().first, entries_.begin());
  }

  std::size_t size() const { return entries_.size(); }

 private:
  using Entry = std::pair<std::string, CompiledExpression>;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

}  // namespace qv::expr
