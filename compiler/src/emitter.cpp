#include "compiler/src/emitter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "compiler/src/limits.h"

namespace cobbald {
namespace {

struct CompileAbort {};  // an error inside an expression: give up on the statement

struct Loop {
  Label breakLabel;
  Label continueLabel;
  bool isForIn = false;
  bool isSwitch = false;
};

// A jump out of a With or Try body cannot go straight to its target (a player ends the region
// there), so it records an exit code, jumps to the region's end and is dispatched from there.
struct RegionExit {
  int code = 0;
  Label target;
  std::size_t loopIndex = 0;
};

struct Region {
  Label after;
  std::size_t loopCount = 0;  // loops open outside the region
  std::vector<RegionExit> exits;
};

// The global register that carries exit codes outside DefineFunction2; temporaries use 0 to 2.
constexpr int kGlobalExitRegister = 3;

// One function being emitted (or the top level).
struct FnState {
  FnState* parent = nullptr;
  FunctionData* data = nullptr;
  bool topLevel = false;
  bool registers = false;  // DefineFunction2
  std::map<std::string, int> regs;
  std::set<std::string> names;  // every local declared here (registers or not)
  std::map<std::string, std::string> types;
  int nextReg = 1;
  int maxReg = 0;
  int thisReg = 0, argumentsReg = 0, superReg = 0;
  std::vector<int> freeTemps;
  int globalTemps = 0;  // top level / DefineFunction: temps taken from the 4 global registers
  std::vector<Loop> loops;
  std::vector<Region> regions;  // With and Try bodies being emitted, innermost last
  int exitRegister = -1;
  int nextExitCode = 1;
  ClassInfo* cls = nullptr;
  bool isStatic = false;
  bool inClass = false;  // a method or a function nested in one
};

// Scope facts of one function body (not looking into nested functions, except for names).
struct Analysis {
  std::set<std::string> declared;
  std::vector<std::string> declaredOrder;  // the same names in source order
  void declare(const std::string& name) {
    if (declared.insert(name).second) declaredOrder.push_back(name);
  }
  std::set<std::string> catchNames;
  std::set<std::string> nestedNames;
  std::vector<Node*> functionDecls;
  bool usesThis = false, usesArguments = false, usesSuper = false, hasWith = false, hasEval = false;
  bool callsSuper = false;
};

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

void Analyze(Node* n, Analysis& a, bool statementLevel) {
  if (!n) return;
  switch (n->kind) {
    case NodeKind::Function:
      if (n->fn->isStatement && statementLevel) {
        a.functionDecls.push_back(n);
        a.declare(n->fn->name);
      }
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
      if (n->flag) a.declare(n->text);
      break;
    case NodeKind::Catch:
      a.catchNames.insert(n->text);
      break;
    default:
      break;
  }
  bool kidsAreStatements =
      n->kind == NodeKind::Block || n->kind == NodeKind::If || n->kind == NodeKind::While ||
      n->kind == NodeKind::DoWhile || n->kind == NodeKind::For || n->kind == NodeKind::ForIn ||
      n->kind == NodeKind::Switch || n->kind == NodeKind::Case || n->kind == NodeKind::Try ||
      n->kind == NodeKind::Catch || n->kind == NodeKind::With || n->kind == NodeKind::TellTarget ||
      n->kind == NodeKind::IfFrameLoaded;
  for (NodePtr& k : n->kids) Analyze(k.get(), a, kidsAreStatements);
}

Op BinaryOp(const std::string& op) {
  static const std::map<std::string, Op> table = {{"+", Op::Add2},           {"-", Op::Subtract},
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

}  // namespace

// "a.b.C" for a chain of names, "" for anything else.
std::string DottedName(const Node* n) {
  if (n->kind == NodeKind::Identifier) return n->text;
  if (n->kind != NodeKind::Member) return {};
  std::string head = DottedName(n->kid(0));
  return head.empty() ? head : head + "." + n->text;
}

namespace {

bool IsPrimitiveType(const std::string& t) {
  return t == "Number" || t == "String" || t == "Boolean";
}

}  // namespace

struct Emitter::Impl {
  Impl(Emitter& owner, ClassEnv& classes, Diagnostics& d, const EmitSettings& settings,
       const SceneLookup& scenes, std::string file)
      : self(owner), classes(classes), d(d), settings(settings), scenes(scenes), file(std::move(file)) {}

  Emitter& self;
  ClassEnv& classes;
  Diagnostics& d;
  EmitSettings settings;
  const SceneLookup& scenes;
  std::string file;
  FnState* fn = nullptr;
  CodeBlock* code = nullptr;
  int depth = 0;
  bool inMemberChain = false;  // evaluating the object of a member expression

  // ---- errors ----
  [[noreturn]] void fail(SourcePos pos, const std::string& text) {
    d.error(file, pos, text);
    throw CompileAbort{};
  }

  // A type as written, made a full class name where it names a class.
  std::string fullType(const std::string& type) {
    if (type.empty() || IsBuiltinClass(type)) return type;
    std::string full = classes.resolveClass(type, self.scope_);
    return full.empty() ? type : full;
  }

  void requireType(const std::string& type, SourcePos pos) {
    if (!self.checkTypeName(type, pos)) throw CompileAbort{};
  }

  // ---- registers ----
  int allocTemp(SourcePos pos) {
    if (fn->registers) {
      if (!fn->freeTemps.empty()) {
        int r = fn->freeTemps.back();
        fn->freeTemps.pop_back();
        return r;
      }
      if (fn->nextReg >= kMaxFunctionRegisters) fail(pos, "Function uses too many registers");
      int r = fn->nextReg++;
      fn->maxReg = std::max(fn->maxReg, r);
      return r;
    }
    if (fn->globalTemps >= kGlobalExitRegister)
      fail(pos, "Expression is too complex (more than 3 temporary values)");
    return fn->globalTemps++;
  }
  void freeTemp(int r) {
    if (fn->registers)
      fn->freeTemps.push_back(r);
    else
      --fn->globalTemps;
  }

  // ---- names ----
  enum class RefKind { Register, Named, ThisMember, StaticMember, ClassPath, Global };
  struct Ref {
    RefKind kind = RefKind::Global;
    int reg = 0;
    std::string name;
    std::string owner;  // class of a static member; full name for ClassPath
  };

  bool declaredInChain(const std::string& name) const {
    for (FnState* f = fn; f; f = f->parent) {
      if (f->names.count(name)) return true;
      if (f->data)
        for (const std::string& p : f->data->params)
          if (p == name) return true;
    }
    return false;
  }

  // The class (this or an ancestor) that declares a member; "" when none.
  std::string memberOwner(ClassInfo* cls, const std::string& name, bool isStatic) {
    int guard = 0;
    for (ClassInfo* c = cls; c && guard < 64; ++guard) {
      if (c->ownMember(name, isStatic)) return c->fullName;
      if (!isStatic && c->builtinMembers.count(name)) return c->fullName;
      if (c->superName.empty()) break;
      c = classes.classInfo(c->superName);
    }
    return {};
  }

  Ref resolve(const std::string& name) {
    Ref r;
    r.name = name;
    auto reg = fn->regs.find(name);
    if (reg != fn->regs.end()) {
      r.kind = RefKind::Register;
      r.reg = reg->second;
      return r;
    }
    if (declaredInChain(name)) {
      r.kind = RefKind::Named;
      return r;
    }
    if (fn->inClass && fn->cls) {
      if (!fn->isStatic && !memberOwner(fn->cls, name, false).empty()) {
        r.kind = RefKind::ThisMember;
        return r;
      }
      std::string owner = memberOwner(fn->cls, name, true);
      if (!owner.empty()) {
        r.kind = RefKind::StaticMember;
        r.owner = owner;
        return r;
      }
    }
    if (!IsBuiltinClass(name) && name != "trace" && name.rfind("_", 0) != 0) {
      std::string full = classes.resolveClass(name, self.scope_);
      if (!full.empty()) {
        r.kind = RefKind::ClassPath;
        r.owner = full;
        return r;
      }
    }
    r.kind = RefKind::Global;
    return r;
  }

  void pushThis() {
    if (fn->thisReg)
      code->pushRegister(fn->thisReg);
    else {
      code->pushString("this");
      code->emit(Op::GetVariable);
    }
  }
  void pushSuper(SourcePos pos) {
    if (!fn->inClass || fn->topLevel) fail(pos, "'super' can only be used inside a class method");
    if (fn->superReg)
      code->pushRegister(fn->superReg);
    else {
      code->pushString("super");
      code->emit(Op::GetVariable);
    }
  }

  void getRef(const Ref& r) {
    switch (r.kind) {
      case RefKind::Register:
        code->pushRegister(r.reg);
        break;
      case RefKind::ThisMember:
        pushThis();
        code->pushString(r.name);
        code->emit(Op::GetMember);
        break;
      case RefKind::StaticMember:
        EmitClassPath(*code, r.owner);
        code->pushString(r.name);
        code->emit(Op::GetMember);
        break;
      case RefKind::ClassPath:
        EmitClassPath(*code, r.owner);
        break;
      default:
        code->pushString(r.name);
        code->emit(Op::GetVariable);
        break;
    }
  }

  // ---- types ----
  std::string inferType(Node* n) {
    if (!n) return {};
    switch (n->kind) {
      case NodeKind::Number:
        return "Number";
      case NodeKind::String:
        return "String";
      case NodeKind::True:
      case NodeKind::False:
        return "Boolean";
      case NodeKind::ArrayLit:
        return "Array";
      case NodeKind::Function:
        return "Function";
      case NodeKind::Identifier: {
        for (FnState* f = fn; f; f = f->parent) {
          auto t = f->types.find(n->text);
          if (t != f->types.end()) return t->second;
          if (f->names.count(n->text) || f->regs.count(n->text)) return {};
        }
        return {};
      }
      case NodeKind::New: {
        std::string name = DottedName(n->kid(0));
        if (name.empty()) return {};
        if (IsBuiltinClass(name)) return name;
        std::string head = name.substr(0, name.find('.'));
        if (declaredInChain(head) || fn->regs.count(head)) return {};
        return classes.resolveClass(name, self.scope_);
      }
      case NodeKind::Unary:
        if (n->text == "!" || n->text == "delete") return "Boolean";
        if (n->text == "-" || n->text == "~") return "Number";
        if (n->text == "typeof") return "String";
        return {};
      case NodeKind::Binary: {
        if (n->text == "+") {
          std::string l = inferType(n->kid(0)), r = inferType(n->kid(1));
          if (l == "String" || r == "String") return "String";
          if (l == "Number" && r == "Number") return "Number";
          return {};
        }
        if (n->text == "==" || n->text == "!=" || n->text == "===" || n->text == "!==" || n->text == "<" ||
            n->text == ">" || n->text == "<=" || n->text == ">=" || n->text == "instanceof")
          return "Boolean";
        return "Number";
      }
      default:
        return {};
    }
  }

  bool isSubtype(const std::string& sub, const std::string& super) {
    int guard = 0;
    std::vector<std::string> todo{sub};
    std::set<std::string> seen;
    while (!todo.empty() && ++guard < 256) {
      std::string c = todo.back();
      todo.pop_back();
      if (c == super) return true;
      if (!seen.insert(c).second) continue;
      ClassInfo* info = classes.classInfo(c);
      if (!info) return true;  // unknown ancestry: accept
      if (info->builtin && c != super && !IsPrimitiveType(c)) return !IsPrimitiveType(super) ? true : false;
      if (!info->superName.empty()) todo.push_back(info->superName);
      for (const std::string& i : info->interfaces) todo.push_back(i);
    }
    return false;
  }

  void checkAssignable(const std::string& declared, Node* value, SourcePos pos, const char* what) {
    if (declared.empty() || declared == "Object" || !value) return;
    std::string found = inferType(value);
    if (found.empty() || found == declared) return;
    if (declared == "Function" && found == "Function") return;
    std::string full = declared;
    if (!IsBuiltinClass(declared)) {
      full = classes.resolveClass(declared, self.scope_);
      if (full.empty() || full == found) return;
    }
    bool mismatch;
    if (IsPrimitiveType(full) || IsPrimitiveType(found))
      mismatch = true;
    else
      mismatch = !isSubtype(found, full);
    if (mismatch)
      fail(pos, std::string("Type mismatch in ") + what + ": found " + found + " where " + declared +
                    " is required.");
  }

  // ---- members of typed values ----

  // The class of a value whose type the compiler knows: a typed variable or this in a method.
  std::string staticClassOf(Node* object) {
    if (object->kind == NodeKind::This && fn->inClass && fn->cls && !fn->isStatic && fn->data && fn->parent &&
        fn->parent->topLevel)
      return fn->cls->fullName;
    if (object->kind != NodeKind::Identifier) return {};
    std::string type;
    for (FnState* f = fn; f; f = f->parent) {
      auto t = f->types.find(object->text);
      if (t != f->types.end()) {
        type = t->second;
        break;
      }
      if (f->names.count(object->text) || f->regs.count(object->text)) return {};
    }
    if (type.empty() || IsBuiltinClass(type)) return {};
    return classes.resolveClass(type, self.scope_);
  }

  // Finds a member in a class, its ancestors and (for interfaces) the interfaces it extends.
  // Sets known to false when part of the hierarchy is not declared in files (player classes,
  // dynamic classes): then any name is accepted.
  const ClassMember* findMember(const std::string& full, const std::string& name, bool& known,
                                std::string& owner) {
    static const std::set<std::string> objectMembers = {
        "toString",  "valueOf",     "hasOwnProperty",  "addProperty",
        "watch",     "unwatch",     "isPrototypeOf",   "propertyIsEnumerable",
        "__proto__", "constructor", "__constructor__", "__resolve",
        "prototype"};
    known = true;
    if (objectMembers.count(name)) {
      known = false;
      return nullptr;
    }
    std::vector<std::string> todo{full};
    std::set<std::string> seen;
    while (!todo.empty()) {
      std::string c = todo.back();
      todo.pop_back();
      if (!seen.insert(c).second) continue;
      ClassInfo* info = classes.classInfo(c);
      if (!info || info->builtin || !info->data || info->isDynamic() ||
          info->state == ClassInfo::State::Failed) {
        if (!(info && info->builtin && c == "Object")) known = false;
        continue;
      }
      if (const ClassMember* m = info->ownMember(name, false)) {
        owner = c;
        return m;
      }
      if (!info->superName.empty()) todo.push_back(info->superName);
      if (info->isInterface())
        for (const std::string& i : info->interfaces) todo.push_back(i);
    }
    return nullptr;
  }

  void checkMember(Node* member, bool isCall) {
    std::string full = staticClassOf(member->kid(0));
    if (full.empty()) return;
    bool known;
    std::string owner;
    const ClassMember* m = findMember(full, member->text, known, owner);
    if (!m) {
      if (known)
        fail(member->pos, std::string("There is no ") + (isCall ? "method" : "property") +
                              " with the name '" + member->text + "'.");
      return;
    }
    if (m->isPrivate && !(fn->cls && isSubtype(fn->cls->fullName, owner)))
      fail(member->pos, "The member is private and cannot be accessed.");
  }

  // ---- functions ----
  void emitFunction(Node& n, bool asStatement, ClassInfo* cls = nullptr, bool isStatic = false,
                    bool isConstructor = false) {
    FunctionData& f = *n.fn;
    Analysis a;
    if (f.body)
      for (NodePtr& s : f.body->kids) Analyze(s.get(), a, true);
    FnState state;
    state.parent = fn;
    state.data = &f;
    state.registers = settings.useRegisters();
    state.cls = cls ? cls : (fn ? fn->cls : nullptr);
    state.inClass = cls != nullptr || (fn && fn->inClass);
    state.isStatic = cls ? isStatic : (fn && fn->isStatic);
    bool needSuperCall = isConstructor && cls && !cls->superName.empty() && !a.callsSuper;
    if (state.inClass) {
      a.usesThis = true;
      if (needSuperCall) a.usesSuper = true;
    }
    for (const std::string& p : f.paramTypes) (void)p;
    for (std::size_t i = 0; i < f.params.size(); ++i)
      if (!f.paramTypes[i].empty()) {
        requireType(f.paramTypes[i], f.paramPos[i]);
        state.types[f.params[i]] = fullType(f.paramTypes[i]);
      }
    if (!f.returnType.empty() && f.returnType != "Void") requireType(f.returnType, n.pos);

    Action header = Action::Simple(state.registers ? Op::DefineFunction2 : Op::DefineFunction);
    header.name = asStatement ? f.name : std::string();
    bool dynamicNames = a.hasWith || a.hasEval;
    if (state.registers) {
      std::uint16_t flags = 0;
      if (a.usesThis) {
        flags |= kPreloadThis;
        state.thisReg = state.nextReg++;
      } else if (!dynamicNames) {
        flags |= kSuppressThis;
      }
      if (a.usesArguments) {
        flags |= kPreloadArguments;
        state.argumentsReg = state.nextReg++;
      } else if (!dynamicNames) {
        flags |= kSuppressArguments;
      }
      if (a.usesSuper) {
        flags |= kPreloadSuper;
        state.superReg = state.nextReg++;
      } else if (!dynamicNames) {
        flags |= kSuppressSuper;
      }
      header.flags = flags;
    }
    // Past the register limit, further locals live by name (the function still works).
    auto registrable = [&](const std::string& name) {
      return state.registers && !dynamicNames && !a.nestedNames.count(name) && !a.catchNames.count(name) &&
             name != "arguments" && name != "this" && name != "super" &&
             state.nextReg <= kMaxFunctionRegisters;
    };
    for (std::size_t i = 0; i < f.params.size(); ++i) {
      FunctionParam p;
      p.name = f.params[i];
      if (registrable(p.name) && !state.regs.count(p.name)) {
        state.regs[p.name] = state.nextReg++;
        p.reg = static_cast<std::uint8_t>(state.regs[p.name]);
      } else if (state.regs.count(p.name)) {
        p.reg = static_cast<std::uint8_t>(state.regs[p.name]);
      }
      header.params.push_back(p);
      state.names.insert(p.name);
    }
    for (Node* decl : a.functionDecls) state.names.insert(decl->fn->name);
    for (const std::string& v : a.declaredOrder) {
      state.names.insert(v);
      bool isFunctionName = std::any_of(a.functionDecls.begin(), a.functionDecls.end(),
                                        [&](Node* decl) { return decl->fn->name == v; });
      if (!isFunctionName && registrable(v) && !state.regs.count(v)) state.regs[v] = state.nextReg++;
    }
    for (const std::string& c : a.catchNames) state.names.insert(c);
    if (state.nextReg - 1 > kMaxFunctionRegisters) fail(n.pos, "Function uses too many registers");
    state.maxReg = state.nextReg - 1;

    CodeBlock& body = code->function(header, n.pos);
    std::size_t index = code->items().size() - 1;
    CodeBlock* outerCode = code;
    FnState* outerFn = fn;
    code = &body;
    fn = &state;
    try {
      if (needSuperCall) {
        code->pushInt(0);
        pushSuper(n.pos);
        code->push(PushValue::Undef());
        code->emit(Op::CallMethod);
        code->emit(Op::Pop);
      }
      for (Node* decl : a.functionDecls) emitFunction(*decl, true);
      if (f.body)
        for (NodePtr& s : f.body->kids) statement(s.get());
    } catch (...) {
      code = outerCode;
      fn = outerFn;
      throw;
    }
    code = outerCode;
    fn = outerFn;
    if (state.registers)
      code->items()[index].action.registerCount = static_cast<std::uint8_t>(state.maxReg + 1);
  }

  // ---- statements ----
  void statements(const std::vector<NodePtr>& list) {
    for (const NodePtr& s : list) statement(s.get());
  }

  void statement(Node* n) {
    if (!n) return;
    std::string savedFile = file;
    if (!n->file.empty()) file = n->file;
    std::size_t regions = fn->regions.size(), loops = fn->loops.size();
    try {
      statementBody(n);
    } catch (const CompileAbort&) {
      // reported; go on with the next statement to find more errors
      fn->regions.resize(regions);
      fn->loops.resize(loops);
    }
    file = savedFile;
  }

  void statementBody(Node* n) {
    struct DepthGuard {
      int& depth;
      explicit DepthGuard(int& d) : depth(d) { ++depth; }
      ~DepthGuard() { --depth; }
    } guard(depth);
    if (depth > kMaxNestingDepth) fail(n->pos, "Statements are nested too deeply");
    switch (n->kind) {
      case NodeKind::Empty:
      case NodeKind::Import:
        return;
      case NodeKind::Block:
        statements(n->kids);
        return;
      case NodeKind::Function:
        if (n->fn->isStatement) return;  // hoisted
        expression(n);
        code->emit(Op::Pop);
        return;
      case NodeKind::ExprStmt:
        discard(n->kid(0));
        return;
      case NodeKind::Var:
        varStatement(n);
        return;
      case NodeKind::If:
        ifStatement(n);
        return;
      case NodeKind::While:
        whileStatement(n);
        return;
      case NodeKind::DoWhile:
        doStatement(n);
        return;
      case NodeKind::For:
        forStatement(n);
        return;
      case NodeKind::ForIn:
        forInStatement(n);
        return;
      case NodeKind::Return:
        returnStatement(n);
        return;
      case NodeKind::Break:
      case NodeKind::Continue:
        breakStatement(n);
        return;
      case NodeKind::Switch:
        switchStatement(n);
        return;
      case NodeKind::Throw:
        if (settings.swfVersion < 7) fail(n->pos, "'throw' needs a movie of version 7 or later");
        expression(n->kid(0));
        code->emit(Op::Throw);
        return;
      case NodeKind::Try:
        tryStatement(n);
        return;
      case NodeKind::With: {
        expression(n->kid(0));
        Label end = code->newLabel();
        code->with(end, n->pos);
        openRegion(end);
        statement(n->kid(1));
        code->bind(end);
        closeRegion(n->pos);
        return;
      }
      case NodeKind::TellTarget: {
        Node* target = n->kid(0);
        if (target->kind == NodeKind::String) {
          Action a = Action::Simple(Op::SetTarget);
          a.strings.push_back(target->text);
          code->emit(a);
        } else {
          expression(target);
          code->emit(Op::SetTarget2);
        }
        statement(n->kid(1));
        Action back = Action::Simple(Op::SetTarget);
        back.strings.push_back("");
        code->emit(back);
        return;
      }
      case NodeKind::IfFrameLoaded: {
        Label body = code->newLabel(), end = code->newLabel();
        if (n->kids.size() > 2) {
          Node* frame = n->kid(0);
          pushSceneFrame(n->kid(2), frame, n->pos);
        } else {
          expression(n->kid(0));
        }
        Action wait = Action::Simple(Op::WaitForFrame2);
        wait.byte = 1;
        code->emit(wait);
        code->jump(body, n->pos);
        code->jump(end, n->pos);
        code->bind(body);
        statement(n->kid(1));
        code->bind(end);
        return;
      }
      case NodeKind::Class:
        fail(n->pos, "Classes may only be defined in external ActionScript 2.0 class scripts.");
      case NodeKind::OnHandler:
      case NodeKind::ClipEvent:
        fail(n->pos, "Event handlers may not be nested");
      default:
        fail(n->pos, "Statement expected");
    }
  }

  void varStatement(Node* n) {
    for (std::size_t i = 0; i < n->names.size(); ++i) {
      const std::string& name = n->names[i];
      Node* init = n->kid(i);
      SourcePos pos = n->namePos[i];
      if (!n->types[i].empty()) {
        requireType(n->types[i], pos);
        fn->types[name] = fullType(n->types[i]);
        checkAssignable(n->types[i], init, pos, "assignment statement");
      }
      if (fn->topLevel) fn->names.insert(name);
      auto reg = fn->regs.find(name);
      if (reg != fn->regs.end()) {
        if (!init) continue;
        expression(init);
        code->storeRegister(reg->second);
        code->emit(Op::Pop);
        continue;
      }
      code->pushString(name);
      if (init) {
        expression(init);
        code->emit(Op::DefineLocal);
      } else {
        code->emit(Op::DefineLocal2);
      }
    }
  }

  // Branches to target when the condition is false.
  void branchIfFalse(Node* cond, Label target, SourcePos pos) {
    if (cond->kind == NodeKind::Unary && cond->text == "!") {
      expression(cond->kid(0));
    } else {
      expression(cond);
      code->emit(Op::Not);
    }
    code->jumpIf(target, pos);
  }

  void ifStatement(Node* n) {
    Label elseLabel = code->newLabel(), end = code->newLabel();
    branchIfFalse(n->kid(0), elseLabel, n->pos);
    statement(n->kid(1));
    if (n->kid(2)) {
      code->jump(end, n->pos);
      code->bind(elseLabel);
      statement(n->kid(2));
      code->bind(end);
    } else {
      code->bind(elseLabel);
    }
  }

  void loopBody(Node* body, Label breakLabel, Label continueLabel, bool isForIn = false) {
    fn->loops.push_back(Loop{breakLabel, continueLabel, isForIn, false});
    statement(body);
    fn->loops.pop_back();
  }

  void whileStatement(Node* n) {
    Label top = code->newLabel(), end = code->newLabel();
    code->bind(top);
    branchIfFalse(n->kid(0), end, n->pos);
    loopBody(n->kid(1), end, top);
    code->jump(top, n->pos);
    code->bind(end);
  }

  void doStatement(Node* n) {
    Label top = code->newLabel(), cont = code->newLabel(), end = code->newLabel();
    code->bind(top);
    loopBody(n->kid(0), end, cont);
    code->bind(cont);
    expression(n->kid(1));
    code->jumpIf(top, n->pos);
    code->bind(end);
  }

  void forStatement(Node* n) {
    statement(n->kid(0));
    Label top = code->newLabel(), cont = code->newLabel(), end = code->newLabel();
    code->bind(top);
    if (n->kid(1)) branchIfFalse(n->kid(1), end, n->pos);
    loopBody(n->kid(3), end, cont);
    code->bind(cont);
    if (n->kid(2)) discard(n->kid(2));
    code->jump(top, n->pos);
    code->bind(end);
  }

  void drainForIn(SourcePos pos) {
    Label again = code->newLabel();
    code->bind(again);
    code->push(PushValue::Null());
    code->emit(Op::Equals2);
    code->emit(Op::Not);
    code->jumpIf(again, pos);
  }

  void forInStatement(Node* n) {
    expression(n->kid(1));
    code->emit(Op::Enumerate2);
    Label top = code->newLabel(), end = code->newLabel();
    int temp = allocTemp(n->pos);
    code->bind(top);
    code->storeRegister(temp);
    code->push(PushValue::Null());
    code->emit(Op::Equals2);
    code->jumpIf(end, n->pos);
    if (n->kid(0)) {
      assignFromRegister(n->kid(0), temp);
    } else {
      const std::string& name = n->text;
      if (!n->type.empty()) {
        requireType(n->type, n->pos);
        fn->types[name] = fullType(n->type);
      }
      if (n->flag && fn->topLevel) fn->names.insert(name);
      auto reg = fn->regs.find(name);
      if (reg != fn->regs.end()) {
        code->pushRegister(temp);
        code->storeRegister(reg->second);
        code->emit(Op::Pop);
      } else {
        Ref r = n->flag ? Ref{RefKind::Named, 0, name, {}} : resolve(name);
        if (r.kind == RefKind::ThisMember || r.kind == RefKind::StaticMember) {
          if (r.kind == RefKind::ThisMember)
            pushThis();
          else
            EmitClassPath(*code, r.owner);
          code->pushString(name);
          code->pushRegister(temp);
          code->emit(Op::SetMember);
        } else {
          code->pushString(name);
          code->pushRegister(temp);
          code->emit(n->flag && !fn->topLevel ? Op::DefineLocal : Op::SetVariable);
        }
      }
    }
    freeTemp(temp);
    loopBody(n->kid(2), end, top, true);
    code->jump(top, n->pos);
    code->bind(end);
  }

  void assignFromRegister(Node* target, int reg) {
    if (target->kind == NodeKind::Member) {
      expression(target->kid(0));
      code->pushString(target->text);
    } else {
      expression(target->kid(0));
      expression(target->kid(1));
    }
    code->pushRegister(reg);
    code->emit(Op::SetMember);
  }

  void returnStatement(Node* n) {
    if (fn->data && fn->data->returnType == "Void" && n->kid(0))
      fail(n->pos, "A function with return type Void may not return a value.");
    if (fn->data && n->kid(0) && !fn->data->returnType.empty())
      checkAssignable(fn->data->returnType, n->kid(0), n->pos, "return statement");
    for (auto it = fn->loops.rbegin(); it != fn->loops.rend(); ++it)
      if (it->isForIn) drainForIn(n->pos);
    if (n->kid(0))
      expression(n->kid(0));
    else
      code->push(PushValue::Undef());
    code->emit(Op::Return);
  }

  void breakStatement(Node* n) {
    bool isBreak = n->kind == NodeKind::Break;
    for (std::size_t index = fn->loops.size(); index-- > 0;) {
      const Loop& loop = fn->loops[index];
      if (!isBreak && loop.isSwitch) continue;
      if (isBreak && loop.isForIn) drainForIn(n->pos);
      leaveTo(isBreak ? loop.breakLabel : loop.continueLabel, index, n->pos);
      return;
    }
    fail(n->pos, isBreak ? "'break' must be inside a loop or switch" : "'continue' must be inside a loop");
  }

  int exitRegister(SourcePos pos) {
    if (fn->exitRegister < 0) {
      if (fn->registers) {
        if (fn->nextReg >= kMaxFunctionRegisters) fail(pos, "Function uses too many registers");
        fn->exitRegister = fn->nextReg++;
        fn->maxReg = std::max(fn->maxReg, fn->exitRegister);
      } else {
        fn->exitRegister = kGlobalExitRegister;
      }
    }
    return fn->exitRegister;
  }

  // Jumps to a loop's label, through the ends of the regions opened inside that loop.
  void leaveTo(Label target, std::size_t loopIndex, SourcePos pos) {
    if (fn->regions.empty() || fn->regions.back().loopCount <= loopIndex) {
      code->jump(target, pos);
      return;
    }
    int reg = exitRegister(pos);
    RegionExit exit{fn->nextExitCode++, target, loopIndex};
    code->pushInt(exit.code);
    code->storeRegister(reg);
    code->emit(Op::Pop);
    fn->regions.back().exits.push_back(exit);
    code->jump(fn->regions.back().after, pos);
  }

  void openRegion(Label after) { fn->regions.push_back(Region{after, fn->loops.size(), {}}); }

  // Called with the region's end label bound: sends recorded exits on to their targets.
  void closeRegion(SourcePos pos) {
    Region region = std::move(fn->regions.back());
    fn->regions.pop_back();
    if (region.exits.empty()) return;
    int reg = exitRegister(pos);
    Label over = code->newLabel();
    std::vector<Label> stubs;
    for (const RegionExit& exit : region.exits) {
      stubs.push_back(code->newLabel());
      code->pushRegister(reg);
      code->pushInt(exit.code);
      code->emit(Op::StrictEquals);
      code->jumpIf(stubs.back(), pos);
    }
    code->jump(over, pos);
    for (std::size_t i = 0; i < region.exits.size(); ++i) {
      const RegionExit& exit = region.exits[i];
      code->bind(stubs[i]);
      if (!fn->regions.empty() && fn->regions.back().loopCount > exit.loopIndex) {
        fn->regions.back().exits.push_back(exit);
        code->jump(fn->regions.back().after, pos);
      } else {
        code->push(PushValue::Undef());
        code->storeRegister(reg);
        code->emit(Op::Pop);
        code->jump(exit.target, pos);
      }
    }
    code->bind(over);
  }

  void switchStatement(Node* n) {
    expression(n->kid(0));
    int temp = allocTemp(n->pos);
    code->storeRegister(temp);
    code->emit(Op::Pop);
    Label end = code->newLabel();
    std::vector<Label> bodies;
    Label defaultLabel = end;
    for (std::size_t i = 1; i < n->kids.size(); ++i) {
      Node* c = n->kid(i);
      bodies.push_back(code->newLabel());
      if (!c->kid(0)) {
        defaultLabel = bodies.back();
        continue;
      }
      code->pushRegister(temp);
      expression(c->kid(0));
      code->emit(Op::StrictEquals);
      code->jumpIf(bodies.back(), c->pos);
    }
    freeTemp(temp);
    code->jump(defaultLabel, n->pos);
    fn->loops.push_back(Loop{end, end, false, true});
    for (std::size_t i = 1; i < n->kids.size(); ++i) {
      Node* c = n->kid(i);
      code->bind(bodies[i - 1]);
      for (std::size_t k = 1; k < c->kids.size(); ++k) statement(c->kid(k));
    }
    fn->loops.pop_back();
    code->bind(end);
  }

  void bindCatch(const std::string& name, int fromReg) {
    auto reg = fn->regs.find(name);
    if (reg != fn->regs.end()) {
      code->pushRegister(fromReg);
      code->storeRegister(reg->second);
      code->emit(Op::Pop);
      return;
    }
    code->pushString(name);
    code->pushRegister(fromReg);
    code->emit(fn->topLevel ? Op::SetVariable : Op::DefineLocal);
  }

  void tryStatement(Node* n) {
    if (settings.swfVersion < 7) fail(n->pos, "'try' needs a movie of version 7 or later");
    std::vector<Node*> catches;
    for (std::size_t i = 1; i + 1 < n->kids.size(); ++i) catches.push_back(n->kid(i));
    Node* finallyBlock = n->kids.back().get();
    Label catchStart = code->newLabel(), finallyStart = code->newLabel(), end = code->newLabel();
    Action header = Action::Simple(Op::Try);
    bool typed = catches.size() > 1 || (catches.size() == 1 && !catches[0]->type.empty());
    int reg = -1;
    if (!catches.empty()) header.tryFlags |= kTryHasCatch;
    if (finallyBlock) header.tryFlags |= kTryHasFinally;
    if (typed) {
      reg = allocTemp(n->pos);
      header.tryFlags |= kTryCatchInRegister;
      header.catchRegister = static_cast<std::uint8_t>(reg);
    } else if (!catches.empty()) {
      header.catchName = catches[0]->text;
      if (fn->topLevel) fn->names.insert(catches[0]->text);
    }
    code->tryRegion(header, catchStart, finallyStart, end, n->pos);
    openRegion(end);
    statement(n->kid(0));
    code->jump(finallyBlock ? finallyStart : end, n->pos);
    code->bind(catchStart);
    if (typed) {
      Label after = code->newLabel();
      bool caughtAll = false;
      for (Node* c : catches) {
        if (c->type.empty()) {
          bindCatch(c->text, reg);
          statement(c->kid(0));
          code->jump(finallyBlock ? finallyStart : end, c->pos);
          caughtAll = true;
          break;
        }
        requireType(c->type, c->pos);
        Label nextClause = code->newLabel();
        pushTypeValue(c->type, c->pos);
        code->pushRegister(reg);
        code->emit(Op::CastOp);
        code->push(PushValue::Null());
        code->emit(Op::Equals2);
        code->jumpIf(nextClause, c->pos);
        bindCatch(c->text, reg);
        statement(c->kid(0));
        code->jump(finallyBlock ? finallyStart : end, c->pos);
        code->bind(nextClause);
      }
      if (!caughtAll) {
        code->pushRegister(reg);
        code->emit(Op::Throw);
      }
      code->bind(after);
      freeTemp(reg);
    } else if (!catches.empty()) {
      statement(catches[0]->kid(0));
    }
    code->bind(finallyStart);
    if (finallyBlock) statement(finallyBlock);
    code->bind(end);
    closeRegion(n->pos);
  }

  void pushTypeValue(const std::string& type, SourcePos pos) {
    if (IsBuiltinClass(type)) {
      code->pushString(type);
      code->emit(Op::GetVariable);
      return;
    }
    std::string full = classes.resolveClass(type, self.scope_);
    if (full.empty()) fail(pos, "The class or interface '" + type + "' could not be loaded.");
    EmitClassPath(*code, full);
  }

  // ---- expressions ----
  struct ExprGuard {
    Impl& impl;
    ExprGuard(Impl& i, SourcePos pos) : impl(i) {
      if (++impl.depth > kMaxNestingDepth * 2) {
        --impl.depth;
        impl.fail(pos, "Expression is too complex (nested too deeply)");
      }
    }
    ~ExprGuard() { --impl.depth; }
  };

  // Evaluates for effect only.
  void discard(Node* n) {
    switch (n->kind) {
      case NodeKind::Assign:
        assign(n, false);
        return;
      case NodeKind::Update:
        update(n, false);
        return;
      case NodeKind::Call:
        call(n, false);
        return;
      case NodeKind::Sequence:
        for (NodePtr& k : n->kids) discard(k.get());
        return;
      default:
        expression(n);
        code->emit(Op::Pop);
    }
  }

  bool isSimple(Node* n) {
    if (!n) return true;
    switch (n->kind) {
      case NodeKind::Identifier:
      case NodeKind::This:
      case NodeKind::Super:
      case NodeKind::Number:
      case NodeKind::String:
        return true;
      case NodeKind::Member:
        return isSimple(n->kid(0));
      default:
        return false;
    }
  }

  void expression(Node* n) {
    ExprGuard guard(*this, n->pos);
    bool chainTop = !inMemberChain;
    inMemberChain = false;
    switch (n->kind) {
      case NodeKind::Number:
        code->pushNumber(n->number);
        return;
      case NodeKind::String:
        code->pushString(n->text);
        return;
      case NodeKind::True:
        code->push(PushValue::Bool(true));
        return;
      case NodeKind::False:
        code->push(PushValue::Bool(false));
        return;
      case NodeKind::Null:
        code->push(PushValue::Null());
        return;
      case NodeKind::Undefined:
        code->push(PushValue::Undef());
        return;
      case NodeKind::This:
        pushThis();
        return;
      case NodeKind::Super:
        pushSuper(n->pos);
        return;
      case NodeKind::Identifier:
        identifier(n);
        return;
      case NodeKind::Member:
        if (chainTop) resolveDotted(n);
        checkMember(n, false);
        if (n->kid(0)->kind == NodeKind::Super) {
          pushSuper(n->pos);
        } else {
          inMemberChain = true;
          expression(n->kid(0));
          inMemberChain = false;
        }
        code->pushString(n->text);
        code->emit(Op::GetMember);
        return;
      case NodeKind::Index:
        expression(n->kid(0));
        expression(n->kid(1));
        code->emit(Op::GetMember);
        return;
      case NodeKind::Call:
        call(n, true);
        return;
      case NodeKind::New:
        newExpression(n);
        return;
      case NodeKind::Unary:
        unary(n);
        return;
      case NodeKind::Update:
        update(n, true);
        return;
      case NodeKind::Binary:
        binary(n);
        return;
      case NodeKind::Logical: {
        Label end = code->newLabel();
        expression(n->kid(0));
        code->emit(Op::PushDuplicate);
        if (n->text == "&&") code->emit(Op::Not);
        code->jumpIf(end, n->pos);
        code->emit(Op::Pop);
        expression(n->kid(1));
        code->bind(end);
        return;
      }
      case NodeKind::Conditional: {
        Label whenTrue = code->newLabel(), end = code->newLabel();
        expression(n->kid(0));
        code->jumpIf(whenTrue, n->pos);
        expression(n->kid(2));
        code->jump(end, n->pos);
        code->bind(whenTrue);
        expression(n->kid(1));
        code->bind(end);
        return;
      }
      case NodeKind::Assign:
        assign(n, true);
        return;
      case NodeKind::Sequence:
        for (std::size_t i = 0; i + 1 < n->kids.size(); ++i) discard(n->kid(i));
        expression(n->kids.back().get());
        return;
      case NodeKind::ArrayLit:
        for (auto it = n->kids.rbegin(); it != n->kids.rend(); ++it) expression(it->get());
        code->pushInt(static_cast<std::int32_t>(n->kids.size()));
        code->emit(Op::InitArray);
        return;
      case NodeKind::ObjectLit:
        for (std::size_t i = 0; i < n->kids.size(); ++i) {
          code->pushString(n->names[i]);
          expression(n->kid(i));
        }
        code->pushInt(static_cast<std::int32_t>(n->kids.size()));
        code->emit(Op::InitObject);
        return;
      case NodeKind::Function:
        emitFunction(*n, false);
        return;
      default:
        fail(n->pos, "Expression expected");
    }
  }

  void identifier(Node* n) {
    const std::string& name = n->text;
    if (name == "arguments" && fn->argumentsReg) {
      code->pushRegister(fn->argumentsReg);
      return;
    }
    if (name == "newline" && !declaredInChain(name)) {
      code->pushString("\n");
      return;
    }
    getRef(resolve(name));
  }

  void unary(Node* n) {
    Node* e = n->kid(0);
    const std::string& op = n->text;
    if (op == "-" && e->kind == NodeKind::Number) {
      code->pushNumber(-e->number);
      return;
    }
    if (op == "-") {
      code->pushInt(0);
      expression(e);
      code->emit(Op::Subtract);
    } else if (op == "+") {
      expression(e);
      code->emit(Op::ToNumber);
    } else if (op == "!") {
      expression(e);
      code->emit(Op::Not);
    } else if (op == "~") {
      expression(e);
      code->pushInt(-1);
      code->emit(Op::BitXor);
    } else if (op == "typeof") {
      expression(e);
      code->emit(Op::TypeOf);
    } else if (op == "void") {
      expression(e);
      code->emit(Op::Pop);
      code->push(PushValue::Undef());
    } else if (op == "delete") {
      if (e->kind == NodeKind::Member) {
        expression(e->kid(0));
        code->pushString(e->text);
        code->emit(Op::Delete);
      } else if (e->kind == NodeKind::Index) {
        expression(e->kid(0));
        expression(e->kid(1));
        code->emit(Op::Delete);
      } else if (e->kind == NodeKind::Identifier) {
        Ref r = resolve(e->text);
        if (r.kind == RefKind::ThisMember) {
          pushThis();
          code->pushString(e->text);
          code->emit(Op::Delete);
        } else if (r.kind == RefKind::Register) {
          code->push(PushValue::Bool(false));
        } else {
          code->pushString(e->text);
          code->emit(Op::Delete2);
        }
      } else {
        fail(n->pos, "Attempted to delete something that is not a variable or property");
      }
    }
  }

  void binary(Node* n) {
    const std::string& op = n->text;
    expression(n->kid(0));
    expression(n->kid(1));
    if (op == "!=" || op == "!==") {
      code->emit(op == "!=" ? Op::Equals2 : Op::StrictEquals);
      code->emit(Op::Not);
    } else if (op == "<=") {
      code->emit(Op::Greater);
      code->emit(Op::Not);
    } else if (op == ">=") {
      code->emit(Op::Less2);
      code->emit(Op::Not);
    } else {
      Op o = BinaryOp(op);
      if (o == Op::End) fail(n->pos, "Unknown operator '" + op + "'");
      code->emit(o);
    }
  }

  Op compoundOp(const std::string& op) { return BinaryOp(op.substr(0, op.size() - 1)); }

  // The object and key of a member target, evaluated once: returns how to push them again.
  struct Place {
    bool isIndex = false;
    int objReg = -1, keyReg = -1;
    Node* obj = nullptr;
    Node* key = nullptr;
    std::string name;
    bool superObj = false;
  };

  Place place(Node* target) {
    if (target->kind == NodeKind::Member) checkMember(target, false);
    Place p;
    p.isIndex = target->kind == NodeKind::Index;
    p.obj = target->kid(0);
    p.superObj = p.obj->kind == NodeKind::Super;
    if (p.isIndex)
      p.key = target->kid(1);
    else
      p.name = target->text;
    return p;
  }
  // Pushes object and key; the first time stores complex parts in registers when again is set.
  void pushPlace(Place& p, bool first, bool again) {
    if (!first && p.objReg >= 0)
      code->pushRegister(p.objReg);
    else if (p.superObj)
      pushSuper(p.obj->pos);
    else {
      expression(p.obj);
      if (first && again && !isSimple(p.obj)) {
        p.objReg = allocTemp(p.obj->pos);
        code->storeRegister(p.objReg);
      }
    }
    if (!p.isIndex) {
      code->pushString(p.name);
      return;
    }
    if (!first && p.keyReg >= 0)
      code->pushRegister(p.keyReg);
    else {
      expression(p.key);
      if (first && again && !isSimple(p.key) && p.key->kind != NodeKind::Number) {
        p.keyReg = allocTemp(p.key->pos);
        code->storeRegister(p.keyReg);
      }
    }
  }
  void releasePlace(Place& p) {
    if (p.keyReg >= 0) freeTemp(p.keyReg);
    if (p.objReg >= 0) freeTemp(p.objReg);
  }

  // Stores the value on top of the stack into target; with wantValue it stays on the stack.
  // Emits: [target prefix] value [op] set.
  void assign(Node* n, bool wantValue) {
    Node* target = n->kid(0);
    Node* value = n->kid(1);
    bool compound = n->text != "=";
    Op op = compound ? compoundOp(n->text) : Op::End;
    if (target->kind == NodeKind::Identifier) {
      Ref r = resolve(target->text);
      for (FnState* f = fn; f; f = f->parent) {
        auto t = f->types.find(target->text);
        if (t != f->types.end()) {
          if (!compound) checkAssignable(t->second, value, n->pos, "assignment statement");
          break;
        }
        if (f->names.count(target->text)) break;
      }
      auto emitValue = [&]() {
        if (compound) {
          getRef(r);
          expression(value);
          code->emit(op);
        } else {
          expression(value);
        }
      };
      if (r.kind == RefKind::Register) {
        emitValue();
        code->storeRegister(r.reg);
        if (!wantValue) code->emit(Op::Pop);
        return;
      }
      if (r.kind == RefKind::ThisMember || r.kind == RefKind::StaticMember) {
        if (r.kind == RefKind::ThisMember)
          pushThis();
        else
          EmitClassPath(*code, r.owner);
        code->pushString(r.name);
        emitValue();
        setWithValue(Op::SetMember, wantValue, n->pos);
        return;
      }
      if (r.kind == RefKind::ClassPath) fail(n->pos, "A class name may not be assigned to");
      code->pushString(r.name);
      emitValue();
      setWithValue(Op::SetVariable, wantValue, n->pos);
      return;
    }
    Place p = place(target);
    pushPlace(p, true, compound);
    if (compound) {
      pushPlace(p, false, false);
      code->emit(Op::GetMember);
      expression(value);
      code->emit(op);
    } else {
      expression(value);
    }
    releasePlace(p);
    setWithValue(Op::SetMember, wantValue, n->pos);
  }

  void setWithValue(Op setter, bool wantValue, SourcePos pos) {
    if (!wantValue) {
      code->emit(setter);
      return;
    }
    int t = allocTemp(pos);
    code->storeRegister(t);
    code->emit(setter);
    code->pushRegister(t);
    freeTemp(t);
  }

  void update(Node* n, bool wantValue) {
    Node* target = n->kid(0);
    Op op = n->text == "++" ? Op::Increment : Op::Decrement;
    bool prefix = n->flag;
    if (target->kind == NodeKind::Identifier) {
      Ref r = resolve(target->text);
      if (r.kind == RefKind::Register) {
        code->pushRegister(r.reg);
        if (wantValue && !prefix) {
          code->emit(Op::ToNumber);
          code->emit(Op::PushDuplicate);
        }
        code->emit(op);
        code->storeRegister(r.reg);
        if (!wantValue || !prefix) code->emit(Op::Pop);
        return;
      }
      if (r.kind == RefKind::ClassPath) fail(n->pos, "A class name may not be assigned to");
      if (wantValue && !prefix) {
        getRef(r);
        code->emit(Op::ToNumber);
      }
      bool member = r.kind == RefKind::ThisMember || r.kind == RefKind::StaticMember;
      auto pushOwner = [&]() {
        if (r.kind == RefKind::ThisMember)
          pushThis();
        else
          EmitClassPath(*code, r.owner);
      };
      if (member) pushOwner();
      code->pushString(r.name);
      getRef(r);
      code->emit(op);
      setWithValue(member ? Op::SetMember : Op::SetVariable, wantValue && prefix, n->pos);
      return;
    }
    Place p = place(target);
    if (wantValue && !prefix) {
      pushPlace(p, true, true);
      code->emit(Op::GetMember);
      code->emit(Op::ToNumber);
      pushPlace(p, false, false);
    } else {
      pushPlace(p, true, true);
    }
    pushPlace(p, false, false);
    code->emit(Op::GetMember);
    code->emit(op);
    releasePlace(p);
    setWithValue(Op::SetMember, wantValue && prefix, n->pos);
  }

  void pushArgs(Node* call, std::size_t first) {
    for (std::size_t i = call->kids.size(); i > first; --i) expression(call->kid(i - 1));
    code->pushInt(static_cast<std::int32_t>(call->kids.size() - first));
  }

  void call(Node* n, bool wantValue) {
    Node* callee = n->kid(0);
    if (callee->kind == NodeKind::Identifier) {
      Ref r = resolve(callee->text);
      if (r.kind == RefKind::Global && globalFunction(n, callee->text, wantValue)) return;
      if (r.kind == RefKind::ClassPath) {
        // C(e): a cast to the class
        if (n->kids.size() != 2) fail(n->pos, "A cast takes exactly one argument");
        EmitClassPath(*code, r.owner);
        expression(n->kid(1));
        code->emit(Op::CastOp);
      } else if (r.kind == RefKind::Named || r.kind == RefKind::Global) {
        pushArgs(n, 1);
        code->pushString(callee->text);
        code->emit(Op::CallFunction);
      } else if (r.kind == RefKind::Register) {
        pushArgs(n, 1);
        code->pushRegister(r.reg);
        code->push(PushValue::Undef());
        code->emit(Op::CallMethod);
      } else {
        pushArgs(n, 1);
        if (r.kind == RefKind::ThisMember)
          pushThis();
        else
          EmitClassPath(*code, r.owner);
        code->pushString(r.name);
        code->emit(Op::CallMethod);
      }
    } else if (callee->kind == NodeKind::Member) {
      checkMember(callee, true);
      pushArgs(n, 1);
      if (callee->kid(0)->kind == NodeKind::Super)
        pushSuper(callee->pos);
      else
        expression(callee->kid(0));
      code->pushString(callee->text);
      code->emit(Op::CallMethod);
    } else if (callee->kind == NodeKind::Index) {
      pushArgs(n, 1);
      expression(callee->kid(0));
      expression(callee->kid(1));
      code->emit(Op::CallMethod);
    } else if (callee->kind == NodeKind::Super) {
      pushArgs(n, 1);
      pushSuper(callee->pos);
      code->push(PushValue::Undef());
      code->emit(Op::CallMethod);
    } else {
      pushArgs(n, 1);
      expression(callee);
      code->push(PushValue::Undef());
      code->emit(Op::CallMethod);
    }
    if (!wantValue) code->emit(Op::Pop);
  }

  void newExpression(Node* n) {
    Node* callee = n->kid(0);
    if (callee->kind == NodeKind::Identifier) {
      Ref r = resolve(callee->text);
      if (r.kind == RefKind::ClassPath && r.owner.find('.') != std::string::npos) {
        pushArgs(n, 1);
        std::size_t dot = r.owner.rfind('.');
        EmitClassPath(*code, r.owner.substr(0, dot));
        code->pushString(r.owner.substr(dot + 1));
        code->emit(Op::NewMethod);
        return;
      }
      if (r.kind == RefKind::Register || r.kind == RefKind::ThisMember || r.kind == RefKind::StaticMember) {
        pushArgs(n, 1);
        getRef(r);
        code->push(PushValue::Undef());
        code->emit(Op::NewMethod);
        return;
      }
      pushArgs(n, 1);
      code->pushString(callee->text);
      code->emit(Op::NewObject);
      return;
    }
    if (callee->kind == NodeKind::Member) {
      resolveDotted(callee);
      pushArgs(n, 1);
      expression(callee->kid(0));
      code->pushString(callee->text);
      code->emit(Op::NewMethod);
      return;
    }
    pushArgs(n, 1);
    expression(callee);
    code->push(PushValue::Undef());
    code->emit(Op::NewMethod);
  }

  // a.b.C written in full (possibly followed by members): loads the class so that it is
  // compiled and handed back.
  void resolveDotted(Node* member) {
    std::string dotted = DottedName(member);
    if (dotted.empty()) return;
    std::string head = dotted.substr(0, dotted.find('.'));
    if (head.empty() || head[0] == '_' || head == "this" || IsBuiltinClass(head) || declaredInChain(head) ||
        fn->regs.count(head))
      return;
    while (dotted.find('.') != std::string::npos) {
      if (!classes.resolveClass(dotted, self.scope_).empty()) return;
      dotted.erase(dotted.rfind('.'));
    }
  }

  // ---- global functions that are actions ----
  bool constString(Node* n, std::string& out) {
    if (n && n->kind == NodeKind::String) {
      out = n->text;
      return true;
    }
    return false;
  }
  bool constNumber(Node* n, double& out) {
    if (n && n->kind == NodeKind::Number) {
      out = n->number;
      return true;
    }
    return false;
  }

  void needArgs(Node* n, std::size_t min, std::size_t max, const std::string& name) {
    std::size_t count = n->kids.size() - 1;
    if (count < min || count > max)
      fail(n->pos, "Wrong number of parameters; " + name + " requires " +
                       (min == max ? std::to_string(min)
                                   : "between " + std::to_string(min) + " and " + std::to_string(max)) +
                       ".");
  }

  void emitGoto(Node* n, bool play) {
    needArgs(n, 1, 2, play ? "gotoAndPlay" : "gotoAndStop");
    if (n->kids.size() == 3) {
      pushSceneFrame(n->kid(1), n->kid(2), n->pos, true, play);
      return;
    }
    Node* frame = n->kid(1);
    double number;
    std::string label;
    if (constNumber(frame, number) && number >= 1 && number <= 65536 && number == std::floor(number)) {
      Action a = Action::Simple(Op::GotoFrame);
      a.number = static_cast<std::uint16_t>(number - 1);
      code->emit(a);
      if (play) code->emit(Op::Play);
    } else if (constString(frame, label)) {
      Action a = Action::Simple(Op::GotoLabel);
      a.strings.push_back(label);
      code->emit(a);
      if (play) code->emit(Op::Play);
    } else {
      expression(frame);
      Action a = Action::Simple(Op::GotoFrame2);
      a.byte = play ? 1 : 0;
      code->emit(a);
    }
  }

  // The frame of (scene, frame) through the editor's look-ups; with emitGoto, goes there.
  void pushSceneFrame(Node* scene, Node* frame, SourcePos pos, bool emitGoto = false, bool play = false) {
    std::string sceneName;
    if (!constString(scene, sceneName)) fail(scene->pos, "A scene must be given by its name in quotes");
    int start = scenes.sceneByName ? scenes.sceneByName(sceneName) : -1;
    if (start < 1) fail(scene->pos, "Scene '" + sceneName + "' was not found in the movie");
    double number;
    std::string label;
    int target;
    if (constNumber(frame, number) && number >= 1 && number == std::floor(number)) {
      target = start + static_cast<int>(number) - 1;
    } else if (constString(frame, label)) {
      int sceneNumber = -1;
      for (int k = 0; k < 10000 && scenes.sceneByNumber; ++k) {
        int s = k == 0 ? 1 : scenes.sceneByNumber(k);
        if (s < 0) break;
        if (s == start) {
          sceneNumber = k + 1;
          break;
        }
      }
      int offset = sceneNumber > 0 && scenes.frameLabel ? scenes.frameLabel(sceneNumber, label) : -1;
      if (offset < 1)
        fail(frame->pos, "Frame label '" + label + "' was not found in scene '" + sceneName + "'");
      target = start + offset - 1;
    } else {
      fail(frame->pos, "A frame in another scene must be a number or a label in quotes");
    }
    if (target < 1 || target > 65536) fail(pos, "Frame number out of range");
    if (!emitGoto) {
      code->pushInt(target);
      return;
    }
    Action a = Action::Simple(Op::GotoFrame);
    a.number = static_cast<std::uint16_t>(target - 1);
    code->emit(a);
    if (play) code->emit(Op::Play);
  }

  void sceneStep(Node* n, bool forward) {
    needArgs(n, 0, 0, forward ? "nextScene" : "prevScene");
    int current = std::max(1, scenes.currentScene);
    int start = -1;
    if (forward)
      start = scenes.sceneByNumber ? scenes.sceneByNumber(current) : -1;
    else if (current == 2)
      start = 1;
    else if (current > 2)
      start = scenes.sceneByNumber ? scenes.sceneByNumber(current - 2) : -1;
    if (start < 1) {
      d.warning(file, n->pos, forward ? "There is no next scene" : "There is no previous scene");
      return;
    }
    Action a = Action::Simple(Op::GotoFrame);
    a.number = static_cast<std::uint16_t>(start - 1);
    code->emit(a);
  }

  void getUrl2(Node* url, Node* target, Node* method, std::uint8_t flags) {
    expression(url);
    if (target)
      expression(target);
    else
      code->pushString("");
    if (method) {
      std::string m;
      if (!constString(method, m)) fail(method->pos, "The method must be \"GET\" or \"POST\"");
      for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (m == "GET")
        flags |= 1;
      else if (m == "POST")
        flags |= 2;
      else
        fail(method->pos, "The method must be \"GET\" or \"POST\"");
    }
    Action a = Action::Simple(Op::GetURL2);
    a.byte = flags;
    code->emit(a);
  }

  void levelTarget(Node* level) {
    double number;
    if (constNumber(level, number)) {
      code->pushString("_level" + std::to_string(static_cast<long>(number)));
      return;
    }
    code->pushString("_level");
    expression(level);
    code->emit(Op::Add2);
  }

  // Returns false when the name is not a global function that compiles to actions.
  bool globalFunction(Node* n, const std::string& name, bool wantValue) {
    auto arg = [&](std::size_t i) { return n->kid(i + 1); };
    std::size_t argc = n->kids.size() - 1;
    bool pushes = true;  // the action leaves a value
    auto simple = [&](Op op, std::size_t count) {
      needArgs(n, count, count, name);
      for (std::size_t i = 0; i < count; ++i) expression(arg(i));
      code->emit(op);
    };
    if (name == "trace") {
      simple(Op::Trace, 1);
      pushes = false;
    } else if (name == "getTimer")
      simple(Op::GetTime, 0);
    else if (name == "random")
      simple(Op::RandomNumber, 1);
    else if (name == "int")
      simple(Op::ToInteger, 1);
    else if (name == "length")
      simple(Op::StringLength, 1);
    else if (name == "mblength")
      simple(Op::MBStringLength, 1);
    else if (name == "chr")
      simple(Op::AsciiToChar, 1);
    else if (name == "ord")
      simple(Op::CharToAscii, 1);
    else if (name == "mbchr")
      simple(Op::MBAsciiToChar, 1);
    else if (name == "mbord")
      simple(Op::MBCharToAscii, 1);
    else if (name == "substring")
      simple(Op::StringExtract, 3);
    else if (name == "mbsubstring")
      simple(Op::MBStringExtract, 3);
    else if (name == "eval")
      simple(Op::GetVariable, 1);
    else if (name == "targetPath")
      simple(Op::TargetPath, 1);
    else if (name == "Number" && argc == 1)
      simple(Op::ToNumber, 1);
    else if (name == "String" && argc == 1)
      simple(Op::ToString, 1);
    else if (name == "Boolean" && argc == 1) {
      expression(arg(0));
      code->emit(Op::Not);
      code->emit(Op::Not);
    } else if (name == "set") {
      simple(Op::SetVariable, 2);
      pushes = false;
    } else if (name == "play") {
      simple(Op::Play, 0);
      pushes = false;
    } else if (name == "stop") {
      simple(Op::Stop, 0);
      pushes = false;
    } else if (name == "nextFrame") {
      simple(Op::NextFrame, 0);
      pushes = false;
    } else if (name == "prevFrame") {
      simple(Op::PreviousFrame, 0);
      pushes = false;
    } else if (name == "stopAllSounds") {
      simple(Op::StopSounds, 0);
      pushes = false;
    } else if (name == "toggleHighQuality") {
      simple(Op::ToggleQuality, 0);
      pushes = false;
    } else if (name == "stopDrag") {
      simple(Op::EndDrag, 0);
      pushes = false;
    } else if (name == "call") {
      simple(Op::Call, 1);
      pushes = false;
    } else if (name == "removeMovieClip") {
      simple(Op::RemoveSprite, 1);
      pushes = false;
    } else if (name == "gotoAndPlay" || name == "gotoAndStop") {
      emitGoto(n, name == "gotoAndPlay");
      pushes = false;
    } else if (name == "nextScene" || name == "prevScene") {
      sceneStep(n, name == "nextScene");
      pushes = false;
    } else if (name == "getVersion") {
      needArgs(n, 0, 0, name);
      code->pushString("/:$version");
      code->emit(Op::GetVariable);
    } else if (name == "getURL") {
      needArgs(n, 1, 3, name);
      std::string url, target;
      if (argc <= 2 && constString(arg(0), url) && (argc == 1 || constString(arg(1), target))) {
        Action a = Action::Simple(Op::GetURL);
        a.strings = {url, target};
        code->emit(a);
      } else {
        getUrl2(arg(0), argc > 1 ? arg(1) : nullptr, argc > 2 ? arg(2) : nullptr, 0);
      }
      pushes = false;
    } else if (name == "loadMovie" || name == "loadVariables") {
      needArgs(n, 2, 3, name);
      getUrl2(arg(0), arg(1), argc > 2 ? arg(2) : nullptr, name == "loadMovie" ? 0x40 : 0xC0);
      pushes = false;
    } else if (name == "loadMovieNum" || name == "loadVariablesNum") {
      needArgs(n, 2, 3, name);
      expression(arg(0));
      levelTarget(arg(1));
      std::uint8_t flags = name == "loadMovieNum" ? 0x00 : 0x80;
      if (argc > 2) {
        std::string m;
        if (!constString(arg(2), m)) fail(arg(2)->pos, "The method must be \"GET\" or \"POST\"");
        flags |= (m == "POST" || m == "post") ? 2 : 1;
      }
      Action a = Action::Simple(Op::GetURL2);
      a.byte = flags;
      code->emit(a);
      pushes = false;
    } else if (name == "unloadMovie") {
      needArgs(n, 1, 1, name);
      code->pushString("");
      expression(arg(0));
      Action a = Action::Simple(Op::GetURL2);
      a.byte = 0x40;
      code->emit(a);
      pushes = false;
    } else if (name == "unloadMovieNum") {
      needArgs(n, 1, 1, name);
      code->pushString("");
      levelTarget(arg(0));
      Action a = Action::Simple(Op::GetURL2);
      code->emit(a);
      pushes = false;
    } else if (name == "fscommand") {
      needArgs(n, 1, 2, name);
      std::string command, args;
      if (constString(arg(0), command) && (argc == 1 || constString(arg(1), args))) {
        Action a = Action::Simple(Op::GetURL);
        a.strings = {"FSCommand:" + command, args};
        code->emit(a);
      } else {
        code->pushString("FSCommand:");
        expression(arg(0));
        code->emit(Op::StringAdd);
        if (argc > 1)
          expression(arg(1));
        else
          code->pushString("");
        code->emit(Action::Simple(Op::GetURL2));
      }
      pushes = false;
    } else if (name == "startDrag") {
      if (argc != 1 && argc != 2 && argc != 6)
        fail(n->pos, "Wrong number of parameters; startDrag requires 1, 2 or 6.");
      if (argc == 6) {
        for (std::size_t i = 2; i < 6; ++i) expression(arg(i));
        code->pushInt(1);
      } else {
        code->pushInt(0);
      }
      if (argc >= 2)
        expression(arg(1));
      else
        code->pushInt(0);
      expression(arg(0));
      code->emit(Op::StartDrag);
      pushes = false;
    } else if (name == "duplicateMovieClip") {
      needArgs(n, 3, 3, name);
      expression(arg(0));
      expression(arg(1));
      expression(arg(2));
      code->pushInt(16384);
      code->emit(Op::Add2);
      code->emit(Op::CloneSprite);
      pushes = false;
    } else if (name == "getProperty") {
      needArgs(n, 2, 2, name);
      expression(arg(0));
      propertyIndex(arg(1));
      code->emit(Op::GetProperty);
    } else if (name == "setProperty") {
      needArgs(n, 3, 3, name);
      expression(arg(0));
      propertyIndex(arg(1));
      expression(arg(2));
      code->emit(Op::SetProperty);
      pushes = false;
    } else {
      return false;
    }
    if (pushes && !wantValue) code->emit(Op::Pop);
    if (!pushes && wantValue) code->push(PushValue::Undef());
    return true;
  }

  void propertyIndex(Node* p) {
    int index = p->kind == NodeKind::Identifier ? PropertyIndex(p->text) : -1;
    if (index < 0) fail(p->pos, "A property name such as _x or _alpha is required here");
    code->push(PushValue{PushValue::Type::Float, {}, static_cast<double>(index), 0});
  }
};

Emitter::Emitter(ClassEnv& classes, Diagnostics& diagnostics, const EmitSettings& settings,
                 const SceneLookup& scenes, std::string file)
    : impl_(new Impl(*this, classes, diagnostics, settings, scenes, file)) {
  scope_.file = std::move(file);
}

Emitter::~Emitter() {
  delete impl_;
}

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
  if (type.empty() || IsBuiltinClass(type)) return true;
  if (!impl_->classes.resolveClass(type, scope_).empty()) return true;
  impl_->d.error(impl_->file, pos, "The class or interface '" + type + "' could not be loaded.");
  return false;
}

void Emitter::emitTopLevel(const std::vector<Node*>& statements, CodeBlock& out) {
  FnState top;
  top.topLevel = true;
  Analysis a;
  for (Node* s : statements) Analyze(s, a, true);
  for (Node* s : statements)
    if (s->kind == NodeKind::Import) {
      const std::string& name = s->text;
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
  impl_->fn = &top;
  impl_->code = &out;
  for (Node* decl : a.functionDecls) {
    try {
      std::string saved = impl_->file;
      impl_->emitFunction(*decl, true);
      impl_->file = saved;
    } catch (const CompileAbort&) {
    }
  }
  for (Node* s : statements) impl_->statement(s);
  impl_->fn = nullptr;
  impl_->code = nullptr;
}

void Emitter::emitMethod(Node& function, CodeBlock& out, ClassInfo& cls, bool isStatic, bool isConstructor) {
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
