/*
 * Supplies the emitter's name, type and function machinery. It resolves identifiers to registers,
 * local names, this or static members, class paths or globals, and pushes their values. It infers
 * expression types and checks assignments, member access and call arguments against declared
 * classes, and it compiles function bodies. State flows through fn, a chain of FnState records
 * linked by parent, and through code, the block being written; emitFunction swaps both in for a
 * body and restores them even when compilation aborts. Errors go through fail, which reports and
 * throws CompileAbort, so a failed check never returns to its caller.
 */
#include <algorithm>
#include <cmath>

#include "compiler/src/emitter_impl.h"
#include "compiler/src/limits.h"

namespace cobbald {

// ---- errors ----
void Emitter::Impl::fail(SourcePos pos, const std::string& text) {
  d.error(file, pos, text);
  // Throwing unwinds to statement, which resumes with the next statement, so a caller never
  // continues past a failed check.
  throw CompileAbort{};
}

// A type as written, made a full class name where it names a class.
std::string Emitter::Impl::fullType(const std::string& type) {
  // Empty types and built-in class names pass through unchanged, and a name the class table cannot
  // resolve in the current scope also comes back as written.
  if (type.empty() || IsBuiltinClass(type)) return type;
  std::string full = classes.resolveClass(type, self.scope_);
  return full.empty() ? type : full;
}

void Emitter::Impl::requireType(const std::string& type, SourcePos pos) {
  // A false result aborts the statement without adding a message here.
  if (!self.checkTypeName(type, pos)) throw CompileAbort{};
}

// ---- registers ----
int Emitter::Impl::allocTemp(SourcePos pos) {
  // With registers, freed temps are reused last-freed first before a new register is taken, and
  // maxReg tracks the highest one so emitFunction can size the register count.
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
  // Without registers, temps are numbered from 0 upward and must stay below kGlobalExitRegister,
  // which exitRegister keeps for itself in that mode.
  if (fn->globalTemps >= kGlobalExitRegister)
    fail(pos, "Expression is too complex (more than 3 temporary values)");
  return fn->globalTemps++;
}

void Emitter::Impl::freeTemp(int r) {
  // In the counting mode freeing only decrements, so temps must be freed in the reverse of their
  // allocation order.
  if (fn->registers)
    fn->freeTemps.push_back(r);
  else
    --fn->globalTemps;
}

bool Emitter::Impl::declaredInChain(const std::string& name) const {
  // Walks outward through enclosing functions, so names declared or taken as parameters by any
  // outer function also count and are reached by name.
  for (FnState* f = fn; f; f = f->parent) {
    if (f->names.count(name)) return true;
    if (f->data)
      for (const std::string& p : f->data->params)
        if (p == name) return true;
  }
  return false;
}

// The class (this or an ancestor) that declares a member; "" when none.
std::string Emitter::Impl::memberOwner(ClassInfo* cls, const std::string& name, bool isStatic) {
  // Follows superclasses only, for at most 64 steps, so a cyclic or very deep chain ends with no
  // owner instead of looping; built-in members count only for instance lookups.
  int guard = 0;
  for (ClassInfo* c = cls; c && guard < 64; ++guard) {
    if (c->ownMember(name, isStatic)) return c->fullName;
    if (!isStatic && c->builtinMembers.count(name)) return c->fullName;
    if (c->superName.empty()) break;
    c = classes.classInfo(c->superName);
  }
  return {};
}

bool Emitter::Impl::namesValue(const std::string& name) {
  // Same precedence as resolve, minus class paths: a register, a declared name in the chain, or a
  // member of the current class.
  if (fn->regs.count(name) || declaredInChain(name)) return true;
  if (!fn->inClass || !fn->cls) return false;
  if (!fn->isStatic && !memberOwner(fn->cls, name, false).empty()) return true;
  return !memberOwner(fn->cls, name, true).empty();
}

Emitter::Impl::Ref Emitter::Impl::resolve(const std::string& name) {
  // Order decides shadowing: registers, declared names in this or an outer function, instance
  // members (skipped in static methods), static members, class names, and finally a global lookup
  // by name. Inside a non-static method a local x hides a field x, while an undeclared x that a
  // superclass declares becomes this.x.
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
  // Built-in class names, trace and names starting with an underscore are never treated as class
  // paths.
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

void Emitter::Impl::pushThis() {
  // Uses the register preloaded by the function header when there is one, else looks up this by
  // name.
  if (fn->thisReg)
    code->pushRegister(fn->thisReg);
  else {
    code->pushString("this");
    code->emit(Op::GetVariable);
  }
}

void Emitter::Impl::pushSuper(SourcePos pos) {
  // super needs class code outside the top level; nested functions inherit inClass and may reach
  // super by name.
  if (!fn->inClass || fn->topLevel) fail(pos, "'super' can only be used inside a class method");
  if (fn->superReg)
    code->pushRegister(fn->superReg);
  else {
    code->pushString("super");
    code->emit(Op::GetVariable);
  }
}

void Emitter::Impl::getRef(const Ref& r) {
  // Named and Global both fall to the default case, a GetVariable by name.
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
std::string Emitter::Impl::inferType(Node* n) {
  // Gives the type visible from the expression alone, or an empty string when unknown; an unknown
  // type never triggers an error in checkAssignable.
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
      // The innermost scope that declares the identifier decides: a typed declaration gives its
      // type, while an untyped name or register hides outer typed ones and yields unknown.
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
      // If the first dotted part names a variable or member, new constructs from a value rather
      // than a class, so the type is unknown; for new a.B with a local a, head is a.
      std::string head = name.substr(0, name.find('.'));
      if (namesValue(head)) return {};
      return classes.resolveClass(name, self.scope_);
    }
    case NodeKind::Unary:
      if (n->text == "!" || n->text == "delete") return "Boolean";
      if (n->text == "-" || n->text == "~") return "Number";
      if (n->text == "typeof") return "String";
      return {};
    case NodeKind::Binary: {
      if (n->text == "+") {
        // A String on either side means concatenation: 1 + "a" is String, 1 + 2 is Number, and an
        // unknown side without a String gives unknown.
        std::string l = inferType(n->kid(0)), r = inferType(n->kid(1));
        if (l == "String" || r == "String") return "String";
        if (l == "Number" && r == "Number") return "Number";
        return {};
      }
      if (n->text == "==" || n->text == "!=" || n->text == "===" || n->text == "!==" || n->text == "<" ||
          n->text == ">" || n->text == "<=" || n->text == ">=" || n->text == "instanceof")
        return "Boolean";
      // Every other binary operator is taken as giving a Number.
      return "Number";
    }
    default:
      return {};
  }
}

bool Emitter::Impl::isSubtype(const std::string& sub, const std::string& super) {
  // Depth-first over superclasses and interfaces with a seen set and a 256-step guard. A class
  // missing from the table counts as a match, and so does reaching a non-primitive built-in class
  // other than super, unless super is primitive; false comes only when the known classes run out
  // or the guard trips.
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

void Emitter::Impl::checkAssignable(const std::string& declared, Node* value, SourcePos pos,
                                    const char* what) {
  // Untyped targets, Object targets and missing values are never checked.
  if (declared.empty() || declared == "Object" || !value) return;
  std::string found = inferType(value);
  if (found.empty() || found == declared) return;
  if (declared == "Function" && found == "Function") return;
  // The declared type is resolved to a full name; an unresolvable name or one equal to the found
  // type passes.
  std::string full = declared;
  if (!IsBuiltinClass(declared)) {
    full = classes.resolveClass(declared, self.scope_);
    if (full.empty() || full == found) return;
  }
  bool mismatch;
  // When IsPrimitiveType accepts either side, the names must match exactly, which already failed
  // above; two class types are compared by ancestry instead.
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
std::string Emitter::Impl::staticClassOf(Node* object) {
  // this has a known class only directly inside a non-static method whose parent scope is the top
  // level, not in functions nested in it.
  if (object->kind == NodeKind::This && fn->inClass && fn->cls && !fn->isStatic && fn->data && fn->parent &&
      fn->parent->topLevel)
    return fn->cls->fullName;
  if (object->kind != NodeKind::Identifier) return {};
  std::string type;
  // As in inferType, an untyped declaration in an inner scope hides typed outer ones.
  for (FnState* f = fn; f; f = f->parent) {
    auto t = f->types.find(object->text);
    if (t != f->types.end()) {
      type = t->second;
      break;
    }
    if (f->names.count(object->text) || f->regs.count(object->text)) return {};
  }
  // Built-in types give no class, so members of built-in values are not checked.
  if (type.empty() || IsBuiltinClass(type)) return {};
  return classes.resolveClass(type, self.scope_);
}

// Finds a member in a class, its ancestors and (for interfaces) the interfaces it extends.
// Sets known to false when part of the hierarchy is not declared in files (player classes,
// dynamic classes): then any name is accepted.
const ClassMember* Emitter::Impl::findMember(const std::string& full, const std::string& name, bool& known,
                                             std::string& owner) {
  // Members every object may have are accepted by marking the lookup unknown.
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
      // A class not declared in compiled files, dynamic or failed makes the lookup unknown, except
      // the built-in Object at the root; the search still continues down other branches.
      if (!(info && info->builtin && c == "Object")) known = false;
      continue;
    }
    if (const ClassMember* m = info->ownMember(name, false)) {
      owner = c;
      return m;
    }
    if (!info->superName.empty()) todo.push_back(info->superName);
    // Only interfaces follow the interfaces they extend; classes are searched through superclasses
    // alone.
    if (info->isInterface())
      for (const std::string& i : info->interfaces) todo.push_back(i);
  }
  return nullptr;
}

void Emitter::Impl::checkMember(Node* member, bool isCall, Node* call) {
  if (member->flag) return;  // a member access the compiler added itself
  std::string full = staticClassOf(member->kid(0));
  // Values of unknown class are not checked.
  if (full.empty()) return;
  bool known;
  std::string owner;
  const ClassMember* m = findMember(full, member->text, known, owner);
  if (!m) {
    // A missing member is an error only when the whole searched hierarchy was known.
    if (known)
      fail(member->pos, std::string("There is no ") + (isCall ? "method" : "property") + " with the name '" +
                            member->text + "'.");
    return;
  }
  // Private members are reachable from code of the owner or any class isSubtype counts as derived
  // from it.
  if (m->isPrivate && !(fn->cls && isSubtype(fn->cls->fullName, owner)))
    fail(member->pos, "The member is private and cannot be accessed.");
  if (call && m->function) checkArguments(*m->function->fn, owner, call);
}

void Emitter::Impl::checkArguments(const FunctionData& f, const std::string& owner, Node* call) {
  ClassInfo* cls = classes.classInfo(owner);
  if (!cls) return;
  // Kid 0 of the call is the callee, so argument i is kid i+1; checking stops at the shorter of
  // arguments and parameter types, and types resolve in the owner's scope rather than the
  // caller's.
  for (std::size_t i = 0; i + 1 < call->kids.size() && i < f.paramTypes.size(); ++i) {
    const std::string& type = f.paramTypes[i];
    if (type.empty()) continue;
    std::string full = IsBuiltinClass(type) ? type : classes.resolveClass(type, cls->scope);
    if (!full.empty()) checkAssignable(full, call->kid(i + 1), call->kid(i + 1)->pos, "argument");
  }
}

void Emitter::Impl::checkConstructorArguments(const std::string& full, Node* newNode) {
  ClassInfo* cls = classes.classInfo(full);
  if (!cls || !cls->data) return;
  // For a.b.C the last dot gives C; for C with no dot, npos + 1 wraps to 0 and the whole name is
  // kept.
  std::string shortName = full.substr(full.rfind('.') + 1);
  // The constructor is the non-static method named like the class.
  for (const ClassMember& m : cls->data->members)
    if (m.kind == ClassMember::Method && !m.isStatic && m.name == shortName && m.function)
      checkArguments(*m.function->fn, full, newNode);
}

// ---- functions ----
void Emitter::Impl::emitFunction(Node& n, bool asStatement, ClassInfo* cls, bool isStatic,
                                 bool isConstructor) {
  FileScope fileScope(*this, n.file);
  FunctionData& f = *n.fn;
  // The body analysis decides which implicit values to preload, which names may use registers and
  // which nested declarations are hoisted.
  Analysis a;
  if (f.body)
    for (NodePtr& s : f.body->kids) Analyze(s.get(), a, true);
  FnState state;
  state.parent = fn;
  state.data = &f;
  state.registers = settings.useRegisters();
  // A nested plain function keeps the enclosing class and static flag, so its code resolves
  // members like the method around it.
  state.cls = cls ? cls : (fn ? fn->cls : nullptr);
  state.inClass = cls != nullptr || (fn && fn->inClass);
  state.isStatic = cls ? isStatic : (fn && fn->isStatic);
  // A constructor of a class with a superclass gets an implicit super() call when its body makes
  // none.
  bool needSuperCall = isConstructor && cls && !cls->superName.empty() && !a.callsSuper;
  if (state.inClass) {
    // Class code always preloads this, and super as well when the implicit call needs it.
    a.usesThis = true;
    if (needSuperCall) a.usesSuper = true;
  }
  // Typed parameters are recorded with full class names so inferType and staticClassOf can see
  // them.
  for (std::size_t i = 0; i < f.params.size(); ++i)
    if (!f.paramTypes[i].empty()) {
      requireType(f.paramTypes[i], f.paramPos[i]);
      state.types[f.params[i]] = fullType(f.paramTypes[i]);
    }
  if (!f.returnType.empty() && f.returnType != "Void") requireType(f.returnType, n.pos);

  Action header = Action::Simple(state.registers ? Op::DefineFunction2 : Op::DefineFunction);
  header.name = asStatement ? f.name : std::string();
  // with and eval can reach any name at run time, so they keep this, arguments and super available
  // and keep every local out of registers.
  bool dynamicNames = a.hasWith || a.hasEval;
  if (state.registers) {
    std::uint16_t flags = 0;
    // Preloaded values take the first registers in the order this, arguments, super; the header
    // flags say which to preload and which to suppress.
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
    // Names captured by nested functions, catch names and the special names stay named so they can
    // still be reached by name.
    return state.registers && !dynamicNames && !a.nestedNames.count(name) && !a.catchNames.count(name) &&
           name != "arguments" && name != "this" && name != "super" && state.nextReg <= kMaxFunctionRegisters;
  };
  for (std::size_t i = 0; i < f.params.size(); ++i) {
    FunctionParam p;
    p.name = f.params[i];
    // A repeated parameter name reuses the register given to its first occurrence.
    if (registrable(p.name) && !state.regs.count(p.name)) {
      state.regs[p.name] = state.nextReg++;
      p.reg = static_cast<std::uint8_t>(state.regs[p.name]);
    } else if (state.regs.count(p.name)) {
      p.reg = static_cast<std::uint8_t>(state.regs[p.name]);
    }
    header.params.push_back(p);
    state.names.insert(p.name);
  }
  std::set<std::string_view> functionNames;  // looked up once per declared name
  // Hoisted function declarations are named, never registered, since they are defined by name when
  // the body starts.
  for (Node* decl : a.functionDecls) {
    state.names.insert(decl->fn->name);
    functionNames.insert(decl->fn->name);
  }
  // Declared variables get registers in declaration order after the parameters.
  for (const std::string& v : a.declaredOrder) {
    state.names.insert(v);
    if (!functionNames.count(v) && registrable(v) && !state.regs.count(v)) state.regs[v] = state.nextReg++;
  }
  for (const std::string& c : a.catchNames) state.names.insert(c);
  if (state.nextReg - 1 > kMaxFunctionRegisters) fail(n.pos, "Function uses too many registers");
  state.maxReg = state.nextReg - 1;

  CodeBlock& body = code->function(header, n.pos);
  // index is where the header sits in the enclosing block, so its register count can be patched
  // once the body has allocated temps.
  std::size_t index = code->size() - 1;
  CodeBlock* outerCode = code;
  FnState* outerFn = fn;
  code = &body;
  fn = &state;
  // code and fn point into this frame while the body compiles; the catch restores them so an abort
  // never leaves the emitter inside a finished function.
  try {
    if (needSuperCall) {
      // Calls super with zero arguments and an undefined method name, which calls the super object
      // itself, then drops the result.
      code->pushInt(0);
      pushSuper(n.pos);
      code->push(PushValue::Undef());
      code->emit(Op::CallMethod);
      code->emit(Op::Pop);
    }
    // Hoisted declarations are emitted before any statement so they exist before the body runs.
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
  // registerCount covers the highest register used, including temps and the exit register added
  // during the body.
  if (state.registers) code->headerAt(index).registerCount = static_cast<std::uint8_t>(state.maxReg + 1);
}

}  // namespace cobbald
