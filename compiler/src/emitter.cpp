/*
 * Holds the emitter's public entry points and the tree helpers they use, while the code generation
 * itself lives in Impl. Analyze gathers per-function facts before anything is emitted. Each entry
 * point points impl_->fn and impl_->code at a scope and an output block, runs Impl, then clears
 * both. Top-level code goes through openTopLevel, emitHoisted, emitTopStatement for each
 * statement, and closeTopLevel, in that order; emitTopLevel does all four. Method and
 * field-initialiser entry points each use a throwaway top-level scope tied to the class.
 */
#include "compiler/src/emitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "compiler/src/emitter_impl.h"
#include "compiler/src/limits.h"

namespace cobbald {

// Collects every name anywhere below n, nested functions' parameters and bodies included, without
// regard to scope.
void CollectNested(Node* n, std::set<std::string>& names) {
  if (!n) return;
  if (n->kind == NodeKind::Identifier) names.insert(n->text);
  if (n->kind == NodeKind::Var)
    for (const std::string& v : n->names) names.insert(v);
  if (n->kind == NodeKind::ForIn && !n->text.empty()) names.insert(n->text);
  if (n->kind == NodeKind::Catch) names.insert(n->text);
  if (n->fn) {
    for (const std::string& p : n->fn->params) names.insert(p);
    CollectNested(n->fn->body.get(), names);
  }
  for (NodePtr& k : n->kids) CollectNested(k.get(), names);
}

// Records what a body uses (this, super, arguments, with, eval, super calls) and what it declares.
// statementLevel is true only for children of statement containers, so a function expression is
// never hoisted as a declaration.
void Analyze(Node* n, Analysis& a, bool statementLevel) {
  if (!n) return;
  switch (n->kind) {
    case NodeKind::Function:
      if (n->fn->isStatement && statementLevel) {
        a.functionDecls.push_back(n);
        a.declare(n->fn->name);
      }
      // Nested bodies add nothing to this scope's declarations; their names are gathered only when
      // collectNested is set.
      if (!a.collectNested) return;
      for (const std::string& p : n->fn->params) a.nestedNames.insert(p);
      CollectNested(n->fn->body.get(), a.nestedNames);
      if (!n->fn->name.empty() && !n->fn->isStatement) a.nestedNames.insert(n->fn->name);
      return;
    case NodeKind::This:
      a.usesThis = true;
      break;
    case NodeKind::Super:
      a.usesSuper = true;
      break;
    case NodeKind::Identifier:
      if (n->text == "arguments") a.usesArguments = true;
      break;
    case NodeKind::With:
    case NodeKind::TellTarget:
      a.hasWith = true;
      break;
    case NodeKind::Call:
      if (n->kid(0)->kind == NodeKind::Identifier && n->kid(0)->text == "eval") a.hasEval = true;
      if (n->kid(0)->kind == NodeKind::Super) a.callsSuper = true;
      break;
    case NodeKind::Var:
      for (const std::string& v : n->names) a.declare(v);
      break;
    case NodeKind::ForIn:
      // Only when flag is set does the loop variable count as declared in this scope.
      if (n->flag) a.declare(n->text);
      break;
    case NodeKind::Catch:
      a.catchNames.insert(n->text);
      break;
    default:
      break;
  }
  // Children of any other kind are analysed with statementLevel false.
  bool kidsAreStatements =
      n->kind == NodeKind::Block || n->kind == NodeKind::If || n->kind == NodeKind::While ||
      n->kind == NodeKind::DoWhile || n->kind == NodeKind::For || n->kind == NodeKind::ForIn ||
      n->kind == NodeKind::Switch || n->kind == NodeKind::Case || n->kind == NodeKind::Try ||
      n->kind == NodeKind::Catch || n->kind == NodeKind::With || n->kind == NodeKind::TellTarget ||
      n->kind == NodeKind::IfFrameLoaded;
  for (NodePtr& k : n->kids) Analyze(k.get(), a, kidsAreStatements);
}

// Operators not in the table, such as "!=" or "<=", return Op::End.
Op BinaryOp(const std::string& op) {
  static const std::unordered_map<std::string, Op> table = {
      {"+", Op::Add2},           {"-", Op::Subtract},
      {"*", Op::Multiply},       {"/", Op::Divide},
      {"%", Op::Modulo},         {"&", Op::BitAnd},
      {"|", Op::BitOr},          {"^", Op::BitXor},
      {"<<", Op::BitLShift},     {">>", Op::BitRShift},
      {">>>", Op::BitURShift},   {"==", Op::Equals2},
      {"===", Op::StrictEquals}, {"<", Op::Less2},
      {">", Op::Greater},        {"instanceof", Op::InstanceOf}};
  auto it = table.find(op);
  return it == table.end() ? Op::End : it->second;
}

// Gives the name's position in the list, 0 for "_x" through 21 for "_ymouse", or -1 for any other
// name.
int PropertyIndex(const std::string& name) {
  static const char* names[] = {
      "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
      "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
      "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
      "_ymouse"};
  for (int i = 0; i < 22; ++i)
    if (name == names[i]) return i;
  return -1;
}

// "a.b.C" for a chain of names, "" for anything else.
std::string DottedName(const Node* n) {
  // For a.b.c the left kid yields "a.b" and ".c" is appended; a call or any other non-name link
  // anywhere in the chain makes the whole result empty.
  if (n->kind == NodeKind::Identifier) return n->text;
  if (n->kind != NodeKind::Member) return {};
  std::string head = DottedName(n->kid(0));
  return head.empty() ? head : head + "." + n->text;
}

bool IsPrimitiveType(const std::string& t) {
  return t == "Number" || t == "String" || t == "Boolean";
}

Emitter::Emitter(ClassEnv& classes, Diagnostics& diagnostics, const EmitSettings& settings,
                 const SceneLookup& scenes, std::string file)
    : impl_(new Impl(*this, classes, diagnostics, settings, scenes, file)) {
  // The scope starts with only the file set; package and imports come later through scope() or
  // openTopLevel.
  scope_.file = std::move(file);
}

Emitter::~Emitter() {
  delete impl_;
}

// Unlike a path through _global, the first part is read as a variable and each following part as a
// member: "a.b.C" emits push "a", GetVariable, push "b", GetMember, push "C", GetMember.
void Emitter::EmitClassPath(CodeBlock& code, const std::string& fullName) {
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    std::size_t dot = fullName.find('.', start);
    std::string part = fullName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    code.pushString(part);
    code.emit(first ? Op::GetVariable : Op::GetMember);
    first = false;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
}

bool Emitter::checkTypeName(const std::string& type, SourcePos pos) {
  // Builtin names pass without resolving; any other name must resolve in this emitter's scope, or
  // an error is reported.
  if (type.empty() || IsBuiltinClass(type)) return true;
  if (!impl_->classes.resolveClass(type, scope_).empty()) return true;
  impl_->d.error(impl_->file, pos, "The class or interface '" + type + "' could not be loaded.");
  return false;
}

void Emitter::emitTopLevel(const std::vector<Node*>& statements, CodeBlock& out) {
  openTopLevel(statements, {});
  emitHoisted(out);
  for (Node* s : statements) emitTopStatement(s, out);
  closeTopLevel();
}

void Emitter::openTopLevel(const std::vector<Node*>& statements,
                           const std::vector<std::string>& otherDeclared) {
  FnState& top = impl_->top;
  // Resets the top-level state so nothing carries over from an earlier top level.
  top = FnState{};
  top.topLevel = true;
  Analysis a;
  // Only this level's declarations matter here, so nested bodies are not collected.
  a.collectNested = false;
  for (Node* s : statements) Analyze(s, a, true);
  for (Node* s : statements)
    if (s->kind == NodeKind::Import) {
      const std::string& name = s->text;
      // An import ending in ".*" adds a wildcard package; any other maps its last part to the full
      // name, so "a.b.C" registers "C" -> "a.b.C".
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ".*") == 0) {
        scope_.wildcards.push_back(name.substr(0, name.size() - 2));
      } else {
        std::size_t dot = name.rfind('.');
        scope_.imports[dot == std::string::npos ? name : name.substr(dot + 1)] = name;
      }
    }
  for (Node* decl : a.functionDecls) top.names.insert(decl->fn->name);
  for (const std::string& v : a.declared) top.names.insert(v);
  for (const std::string& c : a.catchNames) top.names.insert(c);
  for (const std::string& v : otherDeclared) top.names.insert(v);
  impl_->hoisted = std::move(a.functionDecls);
  // The name count recorded here is what topLevelPristine compares against.
  impl_->topNames = top.names.size();
  impl_->fn = &top;
}

void Emitter::emitHoisted(CodeBlock& out) {
  impl_->code = &out;
  // Each hoisted function is emitted on its own, and a CompileAbort from one is swallowed so the
  // rest still emit.
  for (Node* decl : impl_->hoisted) {
    try {
      impl_->emitFunction(*decl, true);
    } catch (const CompileAbort&) {
    }
  }
}

void Emitter::emitTopStatement(Node* statement, CodeBlock& out) {
  impl_->code = &out;
  impl_->statement(statement);
}

void Emitter::closeTopLevel() {
  impl_->hoisted.clear();
  impl_->fn = nullptr;
  impl_->code = nullptr;
}

bool Emitter::topLevelPristine() const {
  const FnState& top = impl_->top;
  // Pristine means no names were added and no types, registers, exit codes, temporaries, loops or
  // regions were taken since openTopLevel.
  return top.names.size() == impl_->topNames && top.types.empty() && top.regs.empty() &&
         top.exitRegister < 0 && top.nextExitCode == 1 && top.globalTemps == 0 && top.loops.empty() &&
         top.regions.empty();
}

std::string Emitter::topLevelNames() const {
  std::string key;
  for (const std::string& name : impl_->top.names) key.append(name).push_back('\n');
  // A control character separates the three sections, so declared names cannot run into imports or
  // wildcards.
  key += "\x01";
  for (const auto& [shortName, full] : scope_.imports)
    key.append(shortName).append("=").append(full).push_back('\n');
  key += "\x01";
  for (const std::string& w : scope_.wildcards) key.append(w).push_back('\n');
  return key;
}

void Emitter::emitMethod(Node& function, CodeBlock& out, ClassInfo& cls, bool isStatic, bool isConstructor) {
  // Each call gets a fresh scope that lives only for that call, so fn and code are cleared before
  // returning.
  FnState classScope;
  classScope.topLevel = true;
  classScope.cls = &cls;
  impl_->fn = &classScope;
  impl_->code = &out;
  try {
    impl_->emitFunction(function, false, &cls, isStatic, isConstructor);
  } catch (const CompileAbort&) {
    out.push(PushValue::Undef());  // keeps the stack shape; the compile has failed anyway
  }
  impl_->fn = nullptr;
  impl_->code = nullptr;
}

void Emitter::emitClassExpression(Node& expression, CodeBlock& out, ClassInfo& cls) {
  FnState classScope;
  classScope.topLevel = true;
  classScope.cls = &cls;
  // Field initialisers are compiled as if inside a static member of the class.
  classScope.inClass = true;
  classScope.isStatic = true;
  impl_->fn = &classScope;
  impl_->code = &out;
  try {
    impl_->expression(&expression);
  } catch (const CompileAbort&) {
    out.push(PushValue::Undef());
  }
  impl_->fn = nullptr;
  impl_->code = nullptr;
}

}  // namespace cobbald
