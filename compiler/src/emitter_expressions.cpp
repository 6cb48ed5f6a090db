/*
 * Turns expression nodes into stack-machine actions on the current code block. expression
 * dispatches on the node kind and recurses into its children; assign, update and call also take a
 * wantValue flag, so a statement that drops the result either emits no extra action or pops it at
 * the end. Identifiers go through resolve, and the Ref's kind picks register, this-member,
 * static-member, class-path or by-name code. Member targets of assignments and updates go through
 * a Place: place records the object and key, pushPlace pushes them, possibly several times, and
 * releasePlace frees any temps that pushPlace took. The inMemberChain flag passes between nested
 * expression calls so that only the outermost member of a chain is resolved as a dotted class
 * path.
 */
#include <algorithm>
#include <cmath>

#include "compiler/src/emitter_impl.h"
#include "compiler/src/limits.h"

namespace cobbald {

// Evaluates for effect only.
void Emitter::Impl::discard(Node* n) {
  // Assign, Update and Call are told no value is wanted, and a Sequence discards each element, so
  // none of these needs a Pop here; any other kind is evaluated and then popped.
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

// A null node, a name, this, super, a literal, or a member chain built only on these counts as
// simple; pushPlace evaluates simple parts again instead of saving them in a temp register.
bool Emitter::Impl::isSimple(Node* n) {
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

void Emitter::Impl::expression(Node* n) {
  // The guard raises the nesting depth for this call and fails once it passes twice
  // kMaxNestingDepth.
  ExprGuard guard(*this, n->pos);
  // chainTop is false only when this node is the object of an enclosing Member. The flag is
  // cleared at once, so every other child starts fresh. For a.b.c the outer Member runs
  // resolveDotted on the full path, and a.b, evaluated as its object, does not.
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
    // Left is evaluated and duplicated, and the copy is tested. For && the copy is negated, so a
    // falsy left jumps to the end; for || a truthy left jumps. The original left value stays as
    // the result. Otherwise it is popped and right is evaluated. Example: for 0 && f(), the copy 0
    // becomes true after Not, the jump is taken, and 0 remains on the stack.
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
      // jumpIf branches when the value is true, so the false branch (kid 2) comes first and jumps
      // over the true branch (kid 1).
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
      // Every element except the last is evaluated only for effect, and the last one gives the
      // value; kids must not be empty, because back() is read.
      for (std::size_t i = 0; i + 1 < n->kids.size(); ++i) discard(n->kid(i));
      expression(n->kids.back().get());
      return;
    case NodeKind::ArrayLit:
      // Elements are pushed last first, so the first element ends up next to the count pushed
      // after it.
      for (auto it = n->kids.rbegin(); it != n->kids.rend(); ++it) expression(it->get());
      code->pushInt(static_cast<std::int32_t>(n->kids.size()));
      code->emit(Op::InitArray);
      return;
    case NodeKind::ObjectLit:
      // Each property pushes its name and then its value, in source order; the pair count comes
      // last.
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

void Emitter::Impl::identifier(Node* n) {
  const std::string& name = n->text;
  // arguments reads its register only when the current function keeps one in a register; otherwise
  // the name is resolved like any other.
  if (name == "arguments" && fn->argumentsReg) {
    code->pushRegister(fn->argumentsReg);
    return;
  }
  // newline becomes a literal line-feed string unless a scope in the enclosing chain declares that
  // name.
  if (name == "newline" && !declaredInChain(name)) {
    code->pushString("\n");
    return;
  }
  getRef(resolve(name));
}

void Emitter::Impl::unary(Node* n) {
  Node* e = n->kid(0);
  const std::string& op = n->text;
  // A minus on a numeric literal is folded, so -5 pushes -5 with no Subtract. Any other negation
  // is computed as 0 - e, and ~e as e xor -1.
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
    // void keeps the operand's side effects, drops its value and yields undefined.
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
      // An identifier that is a this-member is deleted from this by name. A register local cannot
      // be deleted, so the result is the constant false. Any other name is deleted by Delete2.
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

void Emitter::Impl::binary(Node* n) {
  const std::string& op = n->text;
  // Both operands are pushed, left first, before any operator is chosen.
  expression(n->kid(0));
  expression(n->kid(1));
  // ActionScript 1 string operators.
  static const std::pair<const char*, std::pair<Op, bool>> stringOps[] = {
      {"add", {Op::StringAdd, false}}, {"eq", {Op::StringEquals, false}},  {"ne", {Op::StringEquals, true}},
      {"lt", {Op::StringLess, false}}, {"gt", {Op::StringGreater, false}}, {"le", {Op::StringGreater, true}},
      {"ge", {Op::StringLess, true}}};
  // In this table the bool adds a Not after the action. le is therefore "not greater" and ge is
  // "not less"; for example, a le b emits StringGreater, then Not.
  for (const auto& [word, action] : stringOps) {
    if (op != word) continue;
    code->emit(action.first);
    if (action.second) code->emit(Op::Not);
    return;
  }
  // Inequality and the non-strict comparisons are built from their opposites plus Not: <> and !=
  // use Equals2, !== uses StrictEquals, <= negates Greater and >= negates Less2. BinaryOp gives
  // Op::End for an operator it does not know.
  if (op == "!=" || op == "!==" || op == "<>") {
    code->emit(op == "!==" ? Op::StrictEquals : Op::Equals2);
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

Op Emitter::Impl::compoundOp(const std::string& op) {
  // The trailing '=' is dropped, so "+=" maps to the operator for "+" and "<<=" to the one for
  // "<<".
  return BinaryOp(op.substr(0, op.size() - 1));
}

Emitter::Impl::Place Emitter::Impl::place(Node* target) {
  // Only a Member target is checked against its object's known class; an Index target has a
  // computed key and cannot be checked.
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
void Emitter::Impl::pushPlace(Place& p, bool first, bool again) {
  // Later pushes reuse a saved register, and super is always pushed afresh. A saved part is only
  // saved on the first push with again set. storeRegister leaves the value on the stack, as the
  // register case in assign also relies on.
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
    // Numeric literal keys are never saved, since evaluating them again costs one push.
    if (first && again && !isSimple(p.key) && p.key->kind != NodeKind::Number) {
      p.keyReg = allocTemp(p.key->pos);
      code->storeRegister(p.keyReg);
    }
  }
}

void Emitter::Impl::releasePlace(Place& p) {
  // Temps are freed in the reverse order of their allocation.
  if (p.keyReg >= 0) freeTemp(p.keyReg);
  if (p.objReg >= 0) freeTemp(p.objReg);
}

// Stores the value on top of the stack into target; with wantValue it stays on the stack.
// Emits: [target prefix] value [op] set.
void Emitter::Impl::assign(Node* n, bool wantValue) {
  Node* target = n->kid(0);
  Node* value = n->kid(1);
  bool compound = n->text != "=";
  Op op = compound ? compoundOp(n->text) : Op::End;
  if (target->kind == NodeKind::Identifier) {
    Ref r = resolve(target->text);
    // Enclosing functions are searched from the innermost one. The first scope that gives the name
    // a type checks a plain '=' value against that type. A scope that declares the name without a
    // type ends the search, so an outer variable with the same name is never used.
    for (FnState* f = fn; f; f = f->parent) {
      auto t = f->types.find(target->text);
      if (t != f->types.end()) {
        if (!compound) checkAssignable(t->second, value, n->pos, "assignment statement");
        break;
      }
      if (f->names.count(target->text)) break;
    }
    // A compound form reads the current value first. For example, x += 2 emits getRef x, push 2,
    // then Add.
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
    // A member of this or of a class is stored with SetMember, with the owner and name pushed
    // ahead of the value.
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
    // Any remaining name is set by its string name.
    code->pushString(r.name);
    emitValue();
    setWithValue(Op::SetVariable, wantValue, n->pos);
    return;
  }
  Place p = place(target);
  // For a compound form the object and key are pushed twice: obj key obj key, then GetMember gives
  // obj key old, then value and op give obj key new, and SetMember stores it. With again set, a
  // complex part such as i() in a[i()] += 1 is evaluated only once and read back from its temp.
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

void Emitter::Impl::setWithValue(Op setter, bool wantValue, SourcePos pos) {
  // The setter consumes the value. To keep it as the result, it is saved in a temp before the set
  // and pushed back after.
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

void Emitter::Impl::update(Node* n, bool wantValue) {
  Node* target = n->kid(0);
  Op op = n->text == "++" ? Op::Increment : Op::Decrement;
  bool prefix = n->flag;
  if (target->kind == NodeKind::Identifier) {
    Ref r = resolve(target->text);
    if (r.kind == RefKind::Register) {
      code->pushRegister(r.reg);
      // For a postfix form whose value is used, the old value is turned into a number and
      // duplicated, so it stays under the new one. Trace of x++ with x in a register: push x,
      // ToNumber, dup, Increment, store, Pop, which leaves the old x. A prefix form keeps the
      // stored new value; with no value wanted, it is popped.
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
    // For a named postfix form, the numeric old value is pushed first and stays below the whole
    // set sequence. The setter keeps its value only for a prefix form whose value is used.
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
  // For a postfix form: obj key, then GetMember and ToNumber give old; then obj key obj key, then
  // GetMember and op give old obj key new; then SetMember leaves old. A prefix form skips the
  // first read, and setWithValue keeps new.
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

void Emitter::Impl::pushArgs(Node* call, std::size_t first) {
  // first is the index of the first argument kid, because kid 0 is the callee. Arguments are
  // pushed last first and the count goes on top; for example, f(a, b) pushes b, a, 2.
  code->expectPushes(call->kids.size() - first + 1);  // the arguments and their count
  for (std::size_t i = call->kids.size(); i > first; --i) expression(call->kid(i - 1));
  code->pushInt(static_cast<std::int32_t>(call->kids.size() - first));
}

void Emitter::Impl::call(Node* n, bool wantValue) {
  Node* callee = n->kid(0);
  if (callee->kind == NodeKind::Identifier) {
    Ref r = resolve(callee->text);
    // A global name that compiles to its own action returns here, and that path already balances
    // the stack against wantValue itself.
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
      // A function held in a register is called with undefined as the method name, and so are
      // super, an index callee or any other expression callee below.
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
    // With the call node passed in, checkMember also checks the argument types against the
    // member's declaration.
    checkMember(callee, true, n);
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
  // Every path that does not return early leaves one result, a cast included, which is popped when
  // it is unused.
  if (!wantValue) code->emit(Op::Pop);
}

void Emitter::Impl::newExpression(Node* n) {
  Node* callee = n->kid(0);
  std::string made = inferType(n);  // the class made, when the compiler knows it
  // Constructor arguments are checked only when the created class can be inferred and is not built
  // in.
  if (!made.empty() && !IsBuiltinClass(made)) checkConstructorArguments(made, n);
  if (callee->kind == NodeKind::Identifier) {
    Ref r = resolve(callee->text);
    // A dotted class is split at its last dot, so a.b.C pushes the class path a.b and the name
    // "C", then uses NewMethod.
    if (r.kind == RefKind::ClassPath && r.owner.find('.') != std::string::npos) {
      pushArgs(n, 1);
      std::size_t dot = r.owner.rfind('.');
      EmitClassPath(*code, r.owner.substr(0, dot));
      code->pushString(r.owner.substr(dot + 1));
      code->emit(Op::NewMethod);
      return;
    }
    // A constructor held in a variable or a member is pushed as a value with undefined as the
    // method name.
    if (r.kind == RefKind::Register || r.kind == RefKind::ThisMember || r.kind == RefKind::StaticMember) {
      pushArgs(n, 1);
      getRef(r);
      code->push(PushValue::Undef());
      code->emit(Op::NewMethod);
      return;
    }
    // Any other name is constructed by its written string with NewObject.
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
void Emitter::Impl::resolveDotted(Node* member) {
  // Nothing is done when the member is not a plain dotted name, or when its head is a value rather
  // than a package. Such heads are one starting with '_', this, a built-in class, or a name that
  // namesValue accepts.
  std::string dotted = DottedName(member);
  if (dotted.empty()) return;
  std::string head = dotted.substr(0, dotted.find('.'));
  if (head.empty() || head[0] == '_' || head == "this" || IsBuiltinClass(head) || namesValue(head)) return;
  // The longest prefix is tried first, and the loop stops at the first one that resolves. For
  // a.b.C.d it tries a.b.C.d, then a.b.C, then a.b; the bare head alone is never tried.
  while (dotted.find('.') != std::string::npos) {
    if (!classes.resolveClass(dotted, self.scope_).empty()) return;
    dotted.erase(dotted.rfind('.'));
  }
}

}  // namespace cobbald
