#include "qv/script_scope.hpp"

#include <vector>

#include "ast.hpp"
#include "interpreter.hpp"
#include "parser.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// A parameter or LOCAL of the function or of one code block, with every node that reads or
// writes it from its own frame; PRIVATE and PUBLIC names are kept only to be told apart.
struct Declaration {
  std::string name;
  bool memvar = false;
  bool captured = false;  // a code block inside uses it: it lives in a cell
  std::size_t index = 0;  // its slot or cell, once the frame is laid out
  std::vector<ExpressionNode*> uses;
};

// A local a code block captures: straight from its owner's frame (the block directly inside the
// owner), or from the block around it.
struct Upvalue {
  Declaration* declaration;
  bool from_upvalue;
  std::size_t index;  // in the enclosing block's upvalues, when from_upvalue
};

// The function, or one code block in it.
struct Context {
  expr::BlockDefinition* block = nullptr;  // null for the function itself
  std::vector<std::unique_ptr<Declaration>> declarations;  // parameters first, in order
  std::size_t parameters = 0;
  std::unordered_map<std::string, Declaration*> visible;
  std::vector<Upvalue> upvalues;

  Declaration* declare(std::string name) {
    auto d = std::make_unique<Declaration>();
    d->name = name;
    Declaration* raw = d.get();
    declarations.push_back(std::move(d));
    visible[std::move(name)] = raw;
    return raw;
  }

  FrameLayout lay_out() {
    FrameLayout layout;
    for (const auto& d : declarations) {
      if (d->memvar) continue;
      d->index = d->captured ? layout.cells++ : layout.locals++;
      for (ExpressionNode* use : d->uses) {
        use->kind = d->captured ? NodeKind::LocalCell : NodeKind::LocalSlot;
        use->index = d->index;
      }
    }
    for (std::size_t i = 0; i < parameters; ++i)
      layout.parameters.push_back({declarations[i]->captured, declarations[i]->index});
    return layout;
  }
};

}  // namespace

bool FileScope::declare_static(std::string_view name) {
  return statics_.try_emplace(upper(name), std::make_shared<Value>()).second;
}

Cell FileScope::find(std::string_view upper_name) const {
  const auto it = statics_.find(std::string(upper_name));
  return it == statics_.end() ? nullptr : it->second;
}

struct FunctionScope::Impl {
  explicit Impl(const FileScope& f) : file(f) { contexts.push_back(std::make_unique<Context>()); }

  const FileScope& file;
  std::unordered_map<std::string, Cell> statics;
  // [0] is the function; then every code block met, and the contexts of STATIC initialisers.
  std::vector<std::unique_ptr<Context>> contexts;

  Context& function() { return *contexts[0]; }

  bool taken(const std::string& name) { return function().visible.contains(name) || statics.contains(name); }

  Cell static_cell(const std::string& name) const {
    const auto it = statics.find(name);
    return it != statics.end() ? it->second : file.find(name);
  }

  std::size_t upvalue_index(std::vector<Context*>& open, std::size_t level, Declaration* d, std::size_t owner) {
    Context& c = *open[level];
    for (std::size_t i = 0; i < c.upvalues.size(); ++i)
      if (c.upvalues[i].declaration == d) return i;
    const bool from_upvalue = level - 1 != owner;
    const std::size_t outer = from_upvalue ? upvalue_index(open, level - 1, d, owner) : 0;
    c.upvalues.push_back({d, from_upvalue, outer});
    return c.upvalues.size() - 1;
  }

  void name(ExpressionNode& n, std::vector<Context*>& open) {
    for (std::size_t level = open.size(); level-- > 0;) {
      const auto it = open[level]->visible.find(n.name);
      if (it == open[level]->visible.end()) continue;
      Declaration* d = it->second;
      if (d->memvar) return;
      if (level == open.size() - 1) {
        d->uses.push_back(&n);
        return;
      }
      d->captured = true;
      n.kind = NodeKind::Upvalue;
      n.index = upvalue_index(open, open.size() - 1, d, level);
      return;
    }
    if (Cell cell = static_cell(n.name)) {
      n.kind = NodeKind::StaticCell;
      n.cell = std::move(cell);
    }
  }

  // Tree heights are bounded by the parser, so this recursion is too.
  void resolve(ExpressionNode& n, std::vector<Context*>& open) {
    if (n.kind == NodeKind::Variable) return name(n, open);
    for (auto& child : n.children) resolve(*child, open);
    if (n.kind != NodeKind::Block) return;
    contexts.push_back(std::make_unique<Context>());
    Context& block = *contexts.back();
    block.block = n.block.get();
    for (const std::string& p : n.block->parameters) block.declare(p);
    block.parameters = block.declarations.size();
    open.push_back(&block);
    for (auto& e : n.block->body) resolve(*e, open);
    open.pop_back();
  }

  CompiledExpression compile(std::string_view text, std::string& error, bool statement, Context& outermost) {
    expr::NodePtr tree = expr::parse_expression(text, error, {.script = true, .statement = statement});
    if (!tree) return nullptr;
    std::vector<Context*> open{&outermost};
    resolve(*tree, open);
    return CompiledExpression(std::move(tree));
  }
};

FunctionScope::FunctionScope(const FileScope& file) : impl_(std::make_unique<Impl>(file)) {}
FunctionScope::~FunctionScope() = default;

bool FunctionScope::declare_parameter(std::string_view name) {
  if (!declare_local(name)) return false;
  ++impl_->function().parameters;
  return true;
}

bool FunctionScope::declare_local(std::string_view name) {
  std::string upper_name = upper(name);
  if (impl_->taken(upper_name)) return false;
  impl_->function().declare(std::move(upper_name));
  return true;
}

bool FunctionScope::declare_static(std::string_view name) {
  std::string upper_name = upper(name);
  if (impl_->taken(upper_name)) return false;
  impl_->statics.emplace(std::move(upper_name), std::make_shared<Value>());
  return true;
}

bool FunctionScope::declare_memvar(std::string_view name) {
  std::string upper_name = upper(name);
  if (impl_->taken(upper_name)) return false;
  impl_->function().declare(std::move(upper_name))->memvar = true;
  return true;
}

Cell FunctionScope::static_cell(std::string_view name) const { return impl_->static_cell(upper(name)); }

CompiledExpression FunctionScope::compile(std::string_view text, std::string& error, bool statement) {
  return impl_->compile(text, error, statement, impl_->function());
}

CompiledExpression FunctionScope::compile_static_initializer(std::string_view text, std::string& error) {
  impl_->contexts.push_back(std::make_unique<Context>());
  return impl_->compile(text, error, false, *impl_->contexts.back());
}

FrameLayout FunctionScope::finish() {
  FrameLayout function_layout = impl_->function().lay_out();
  for (std::size_t i = 1; i < impl_->contexts.size(); ++i) {
    Context& c = *impl_->contexts[i];
    FrameLayout layout = c.lay_out();
    if (!c.block) continue;
    c.block->layout = std::move(layout);
    c.block->captures.clear();
    for (const Upvalue& u : c.upvalues)
      c.block->captures.push_back({u.from_upvalue, u.from_upvalue ? u.index : u.declaration->index});
  }
  return function_layout;
}

ScriptFrame::ScriptFrame(Runtime& rt, const FrameLayout& layout, Args args)
    : rt_(rt), caller_(rt.evaluator().interpreter().enter_frame(layout, args, nullptr)) {}

ScriptFrame::~ScriptFrame() { rt_.evaluator().interpreter().leave_frame(caller_); }

}  // namespace qv
