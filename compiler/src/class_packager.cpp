/*
 * Turns one parsed class or interface into the byte code that defines it at run time, leaving the
 * bytes in cls.code or the errors in cls.infos. PackageClass is the only entry point. It checks
 * interface coverage, then emits code that creates any missing package objects and a guard that
 * skips everything when the class already exists. After that come the constructor, inheritance,
 * methods and accessors, interface links, hidden-method flags and field initialisers, and finally
 * the list is assembled. Register 1 holds the class function and register 2 its prototype for the
 * rest of the sequence, so later steps read them instead of walking the global path again.
 */
#include "compiler/src/class_packager.h"

#include <set>

#include "compiler/src/limits.h"

namespace cobbald {
namespace {

// Register 1 is set when the constructor is stored and register 2 once inheritance has replaced
// the prototype; every later step reads them.
constexpr int kClassRegister = 1;
constexpr int kPrototypeRegister = 2;

// Splits on every dot and keeps empty parts: "a.b.C" gives {"a","b","C"}, "a..b" gives
// {"a","","b"}, and "" gives {""}.
std::vector<std::string> SplitDots(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// Pushes _global.p0.p1...p(count-1).
void PushGlobalPath(CodeBlock& code, const std::vector<std::string>& parts, std::size_t count) {
  code.pushString("_global");
  code.emit(Op::GetVariable);
  // With count 0 only _global is pushed, which is the owner of a top-level class or of the first
  // package object.
  for (std::size_t i = 0; i < count; ++i) {
    code.pushString(parts[i]);
    code.emit(Op::GetMember);
  }
}

// A function node with an empty body, used as the constructor when the class declares none.
NodePtr EmptyFunction(SourcePos pos) {
  NodePtr f = MakeNode(NodeKind::Function, pos);
  f->fn = std::make_unique<FunctionData>();
  f->fn->body = MakeNode(NodeKind::Block, pos);
  return f;
}

// Pushes a function with no parameters and no body. With registers on, the flags stop the player
// from creating this, arguments and super for it. It serves as an interface's constructor and as
// the missing half of an accessor pair.
void PushEmptyFunction(CodeBlock& code, const EmitSettings& settings) {
  Action header = Action::Simple(settings.useRegisters() ? Op::DefineFunction2 : Op::DefineFunction);
  if (settings.useRegisters()) header.flags = kSuppressThis | kSuppressArguments | kSuppressSuper;
  code.function(header, {});
}

// Classes named in a field initialiser: they must be defined before this class's init actions run.
void CollectClassUses(Node* n, ClassInfo& cls, ClassEnv& env) {
  if (!n) return;
  std::string dotted = DottedName(n);
  if (!dotted.empty()) {
    // The longest prefix of the chain that names a class.
    for (std::string name = dotted; !name.empty();) {
      std::string full = env.resolveClass(name, cls.scope);
      if (!full.empty() && full != cls.fullName) {
        cls.initDependencies.push_back(full);
        return;
      }
      std::size_t dot = name.rfind('.');
      name = dot == std::string::npos ? std::string() : name.substr(0, dot);
    }
    // A chain that names no class adds nothing, and its parts are not searched further.
    return;
  }
  // Function bodies are skipped: they run only when called, not while the initialiser runs.
  if (n->kind == NodeKind::Function) return;
  for (NodePtr& k : n->kids) CollectClassUses(k.get(), cls, env);
}

// True when the class or an ancestor declares an instance method of that name (or an ancestor
// is not declared in a file, so nothing can be said).
bool HasMethod(ClassEnv& env, const std::string& full, const std::string& name) {
  std::string c = full;
  // The guard caps the walk at 256 ancestors, so a cycle in superName ends with false instead of
  // looping.
  for (int guard = 0; !c.empty() && guard < 256; ++guard) {
    ClassInfo* info = env.classInfo(c);
    if (!info || info->builtin || !info->data) return true;
    const ClassMember* m = info->ownMember(name, false);
    // Only a non-static method counts: a getter, setter or variable of that name does not satisfy
    // the interface.
    if (m && m->kind == ClassMember::Method) return true;
    c = info->superName;
  }
  return false;
}

// Every method of every implemented interface (and the interfaces they extend) must exist.
void CheckInterfaces(ClassInfo& cls, ClassEnv& env, Diagnostics& d) {
  // Depth-first over the interface graph with a seen set, so an interface reached twice, or
  // through a cycle, is checked once.
  std::vector<std::string> todo = cls.interfaces;
  std::set<std::string> seen;
  while (!todo.empty()) {
    std::string name = todo.back();
    todo.pop_back();
    if (!seen.insert(name).second) continue;
    ClassInfo* i = env.classInfo(name);
    // Unknown interfaces and those without parsed data are skipped, since their methods cannot be
    // listed.
    if (!i || !i->data) continue;
    for (const ClassMember& m : i->data->members)
      if (m.kind == ClassMember::Method && !HasMethod(env, cls.fullName, m.name))
        d.error(cls.file, cls.node->pos,
                "The class must implement method '" + m.name + "' from interface '" + name + "'.");
    for (const std::string& up : i->interfaces) todo.push_back(up);
  }
}

}  // namespace

void PackageClass(ClassInfo& cls, ClassEnv& env, const EmitSettings& settings, const SceneLookup& scenes) {
  Diagnostics d(cls.infos);
  // Intrinsic classes produce no code, and cls.code is left untouched.
  if (cls.isIntrinsic()) return;
  Emitter emitter(env, d, settings, scenes, cls.file);
  emitter.scope() = cls.scope;
  ClassData& data = *cls.data;
  std::vector<std::string> parts = SplitDots(cls.fullName);
  const std::string& shortName = parts.back();
  CodeBlock code;
  SourcePos pos = cls.node->pos;
  // Errors found here do not stop emission; they only keep the list from being assembled at the
  // end.
  if (!data.isInterface) CheckInterfaces(cls, env, d);

  // Package objects.
  for (std::size_t k = 1; k < parts.size(); ++k) {
    // For "a.b.C" the loop runs with k = 1 and k = 2. If _global.a is missing it is set to new
    // Object(), then _global.a.b likewise. A top-level class runs the loop zero times.
    Label exists = code.newLabel();
    PushGlobalPath(code, parts, k);
    code.jumpIf(exists, pos);
    PushGlobalPath(code, parts, k - 1);
    code.pushString(parts[k - 1]);
    // Zero constructor arguments under the name "Object", which sits on top for NewObject.
    code.pushInt(0);
    code.pushString("Object");
    code.emit(Op::NewObject);
    code.emit(Op::SetMember);
    code.bind(exists);
  }
  // Defined once per player.
  Label end = code.newLabel();
  // If the class already exists on _global, everything up to the end label is skipped, so running
  // these init actions again does not replace it.
  PushGlobalPath(code, parts, parts.size());
  code.jumpIf(end, pos);

  // Constructor.
  PushGlobalPath(code, parts, parts.size() - 1);
  // Owner object and short name go first, so the constructor pushed next is on top as SetMember's
  // value.
  code.pushString(shortName);
  if (data.isInterface) {
    PushEmptyFunction(code, settings);
  } else {
    // If several non-static methods carry the short name, the last one is taken as the
    // constructor.
    ClassMember* ctor = nullptr;
    for (ClassMember& m : data.members)
      if (m.kind == ClassMember::Method && !m.isStatic && m.name == shortName) ctor = &m;
    // Keeps a synthesized constructor node alive until emitMethod has used it.
    NodePtr synthetic;
    Node* ctorNode;
    if (ctor) {
      ctorNode = ctor->function.get();
      if (!ctor->type.empty()) d.error(cls.file, ctor->pos, "A constructor may not declare a return type.");
    } else {
      synthetic = EmptyFunction(pos);
      ctorNode = synthetic.get();
    }
    emitter.emitMethod(*ctorNode, code, cls, false, true);
  }
  // StoreRegister leaves the function on the stack for SetMember while also saving it in register
  // 1.
  code.storeRegister(kClassRegister);
  code.emit(Op::SetMember);

  // Interface links are emitted only for SWF 7 and later; earlier versions get none.
  if (data.isInterface && !cls.interfaces.empty() && settings.swfVersion >= 7) {
    // An interface extending others: instanceof sees through it.
    for (const std::string& i : cls.interfaces) Emitter::EmitClassPath(code, i);
    // ImplementsOp takes the interface values, then their count, then the class on top.
    code.pushInt(static_cast<std::int32_t>(cls.interfaces.size()));
    code.pushRegister(kClassRegister);
    code.emit(Op::ImplementsOp);
  }
  if (!data.isInterface) {
    // Inheritance.
    if (!cls.superName.empty()) {
      // SWF 7 and later use the Extends action. Older players build the same chain by hand: a
      // fresh prototype object whose __proto__ is the superclass prototype and whose
      // __constructor__ is the superclass.
      if (settings.swfVersion >= 7) {
        code.pushRegister(kClassRegister);
        Emitter::EmitClassPath(code, cls.superName);
        code.emit(Op::Extends);
      } else {
        code.pushRegister(kClassRegister);
        code.pushString("prototype");
        code.pushInt(0);
        code.pushString("Object");
        code.emit(Op::NewObject);
        code.emit(Op::SetMember);
        code.pushRegister(kClassRegister);
        code.pushString("prototype");
        code.emit(Op::GetMember);
        code.pushString("__proto__");
        Emitter::EmitClassPath(code, cls.superName);
        code.pushString("prototype");
        code.emit(Op::GetMember);
        code.emit(Op::SetMember);
        code.pushRegister(kClassRegister);
        code.pushString("prototype");
        code.emit(Op::GetMember);
        code.pushString("__constructor__");
        Emitter::EmitClassPath(code, cls.superName);
        code.emit(Op::SetMember);
      }
    }
    // The prototype is read only after inheritance because both paths replace it. Register 2 then
    // holds the new object, and the Pop drops the copy left on the stack.
    code.pushRegister(kClassRegister);
    code.pushString("prototype");
    code.emit(Op::GetMember);
    code.storeRegister(kPrototypeRegister);
    code.emit(Op::Pop);

    // Methods and accessor halves.
    struct Property {
      std::string name;
      bool isStatic;
      bool hasGet = false, hasSet = false;
    };
    // One entry per accessor name and static-ness, recording which halves were declared.
    std::vector<Property> properties;
    for (ClassMember& m : data.members) {
      if (m.kind == ClassMember::Variable) {
        // Variables only have their type checked here; initialised ones are emitted after the
        // flags.
        if (!m.type.empty()) emitter.checkTypeName(m.type, m.pos);
        continue;
      }
      // The constructor was already emitted above.
      if (m.kind == ClassMember::Method && !m.isStatic && m.name == shortName) continue;
      std::string slot = m.name;
      if (m.kind != ClassMember::Method) {
        // A getter for "x" is stored as "__get__x" and a setter as "__set__x", on the class for
        // static members and on the prototype otherwise.
        slot = (m.kind == ClassMember::Getter ? "__get__" : "__set__") + m.name;
        Property* p = nullptr;
        for (Property& q : properties)
          if (q.name == m.name && q.isStatic == m.isStatic) p = &q;
        if (!p) {
          properties.push_back(Property{m.name, m.isStatic});
          p = &properties.back();
        }
        (m.kind == ClassMember::Getter ? p->hasGet : p->hasSet) = true;
      }
      code.pushRegister(m.isStatic ? kClassRegister : kPrototypeRegister);
      code.pushString(slot);
      emitter.emitMethod(*m.function, code, cls, m.isStatic, false);
      code.emit(Op::SetMember);
    }
    // Calls owner.addProperty(name, getter, setter). Arguments are pushed in reverse, so the
    // setter goes first, and a missing half becomes an empty function.
    for (const Property& p : properties) {
      int owner = p.isStatic ? kClassRegister : kPrototypeRegister;
      if (p.hasSet) {
        code.pushRegister(owner);
        code.pushString("__set__" + p.name);
        code.emit(Op::GetMember);
      } else {
        PushEmptyFunction(code, settings);
      }
      if (p.hasGet) {
        code.pushRegister(owner);
        code.pushString("__get__" + p.name);
        code.emit(Op::GetMember);
      } else {
        PushEmptyFunction(code, settings);
      }
      code.pushString(p.name);
      code.pushInt(3);
      code.pushRegister(owner);
      code.pushString("addProperty");
      code.emit(Op::CallMethod);
      // The call's result is discarded.
      code.emit(Op::Pop);
    }
    // Interfaces.
    if (!cls.interfaces.empty() && settings.swfVersion >= 7) {
      for (const std::string& i : cls.interfaces) Emitter::EmitClassPath(code, i);
      code.pushInt(static_cast<std::int32_t>(cls.interfaces.size()));
      code.pushRegister(kClassRegister);
      code.emit(Op::ImplementsOp);
    }
    // Methods are hidden from for..in.
    code.pushInt(1);
    code.push(PushValue::Null());
    code.pushRegister(kPrototypeRegister);
    code.pushInt(3);
    code.pushString("ASSetPropFlags");
    code.emit(Op::CallFunction);
    code.emit(Op::Pop);
    // Initialised fields, after the flags so that they stay enumerable.
    for (ClassMember& m : data.members) {
      // Only variables with an initialiser produce code, and the classes their expressions name
      // are added to cls.initDependencies first.
      if (m.kind != ClassMember::Variable || !m.init) continue;
      CollectClassUses(m.init.get(), cls, env);
      Emitter::EmitClassPath(code, cls.fullName);
      // Instance fields are set on the prototype, so instances share the initial value until they
      // assign their own; static fields go on the class itself.
      if (!m.isStatic) {
        code.pushString("prototype");
        code.emit(Op::GetMember);
      }
      code.pushString(m.name);
      emitter.emitClassExpression(*m.init, code, cls);
      code.emit(Op::SetMember);
    }
  }
  // The guard's jump and the normal path both end here.
  code.bind(end);
  // Any error, from this function or from the emitter sharing d, leaves cls.code unchanged.
  if (d.errors()) return;
  AssemblyError error;
  std::optional<std::vector<std::uint8_t>> bytes = AssembleList(code, error);
  if (!bytes) {
    // An over-long jump is reported as the class being too large, since the guard jump spans the
    // whole definition.
    if (error.text.rfind("Jump is too long", 0) == 0)
      error.text = "Class " + cls.fullName + " is too large: its byte code passes 32767 bytes";
    // Falls back to the class's position when the assembler gives no line.
    d.error(cls.file, error.pos.line ? error.pos : pos, error.text);
    return;
  }
  cls.code = std::move(*bytes);
}

}  // namespace cobbald
