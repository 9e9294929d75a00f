#pragma once
// How the names of a script reach their storage, decided once when the script is loaded.
//
// A script function's parameters and LOCALs live in slots of its call's frame; a code block that
// uses one shares it as a cell, so the block sees (and may change) the local even after the
// function has returned. STATICs are cells of the loaded script: one per declaration, kept across
// calls. A name declared PRIVATE or PUBLIC, and every name not declared at all, reaches the
// runtime's named variables, as in call texts.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qv/evaluator.hpp"
#include "qv/frame_layout.hpp"

namespace qv {

// The STATICs declared outside any function, visible to every function of the file after them.
class FileScope {
 public:
  // False when the name is already a file-wide STATIC.
  bool declare_static(std::string_view name);
  // Nullptr when the name is not a file-wide STATIC.
  Cell find(std::string_view upper_name) const;

 private:
  std::unordered_map<std::string, Cell> statics_;
};

class FunctionScope {
 public:
  // `file` must outlive the scope.
  explicit FunctionScope(const FileScope& file);
  ~FunctionScope();
  FunctionScope(const FunctionScope&) = delete;
  FunctionScope& operator=(const FunctionScope&) = delete;

  // Each is false when the name is already declared in this function. A declaration is seen by
  // the expressions compiled after it.
  bool declare_parameter(std::string_view name);
  bool declare_local(std::string_view name);
  bool declare_static(std::string_view name);
  // PRIVATE and PUBLIC: the name reaches the named variable from here on.
  bool declare_memvar(std::string_view name);

  // The cell of a STATIC declared in this function or file-wide; nullptr when there is none.
  Cell static_cell(std::string_view name) const;

  // Parses an expression of script code and binds its names as declared so far. `statement`:
  // the expression is a statement of its own, where "name = value" assigns.
  CompiledExpression compile(std::string_view text, std::string& error, bool statement = false);
  // A STATIC's initialiser runs once, before any call: it sees STATICs only.
  CompiledExpression compile_static_initializer(std::string_view text, std::string& error);

  // The frame every call needs; call it once the function's last expression is compiled.
  FrameLayout finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs a script function's body in a frame of its own for the guard's life: the arguments in the
// parameters' places, every local nil.
class ScriptFrame {
 public:
  ScriptFrame(Runtime& rt, const FrameLayout& layout, Args args);
  ~ScriptFrame();
  ScriptFrame(const ScriptFrame&) = delete;
  ScriptFrame& operator=(const ScriptFrame&) = delete;

 private:
  Runtime& rt_;
  FramePosition caller_;
};

}  // namespace qv
