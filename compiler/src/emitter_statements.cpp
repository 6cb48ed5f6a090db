/*
 * Compiles statements into actions on the current code block. statement wraps each one, so a
 * CompileAbort from fail is reported once, the loop and region stacks are trimmed back, and
 * compilation goes on. Loops and switches push Loop records that break and continue search; with
 * and try open Regions, so jumps leaving them pass through the region's end and on to their
 * target, chosen by a code in a per-function exit register. For-in loops keep the enumerated names
 * on the stack, so every early exit drains them first.
 */
#include <algorithm>
#include <cmath>

#include "compiler/src/emitter_impl.h"
#include "compiler/src/limits.h"

namespace cobbald {

// ---- statements ----
void Emitter::Impl::statements(const std::vector<NodePtr>& list) {
  for (const NodePtr& s : list) statement(s.get());
}

void Emitter::Impl::statement(Node* n) {
  if (!n) return;
  FileScope fileScope(*this, n->file);
  // Sizes are saved so a statement aborted inside a loop or region does not leave its records for
  // later statements.
  std::size_t regions = fn->regions.size(), loops = fn->loops.size();
  try {
    statementBody(n);
  } catch (const CompileAbort&) {
    // reported; go on with the next statement to find more errors
    fn->regions.resize(regions);
    fn->loops.resize(loops);
  }
}

void Emitter::Impl::statementBody(Node* n) {
  // Counts nesting through recursive statement calls; the destructor undoes the count on every
  // exit, throws included.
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
      // Declared functions were already emitted at the start of their enclosing function by
      // emitFunction.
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
      // try and throw both need a movie version of 7 or later.
      if (settings.swfVersion < 7) fail(n->pos, "'throw' needs a movie of version 7 or later");
      expression(n->kid(0));
      code->emit(Op::Throw);
      return;
    case NodeKind::Try:
      tryStatement(n);
      return;
    case NodeKind::With: {
      // with takes its object from the stack; the region makes break or continue out of the body
      // run through end, where the with block closes.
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
      // A literal target becomes SetTarget with the string; any other expression is evaluated and
      // SetTarget2 takes it from the stack. The empty SetTarget afterwards restores the original
      // target.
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
      // WaitForFrame2 with a skip count of 1 skips the next action when the frame isn't loaded: a
      // loaded frame runs the jump to body, an unloaded one reaches the jump to end.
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
      // fail throws, so these cases never fall through.
      fail(n->pos, "Classes may only be defined in external ActionScript 2.0 class scripts.");
    case NodeKind::OnHandler:
    case NodeKind::ClipEvent:
      fail(n->pos, "Event handlers may not be nested");
    default:
      fail(n->pos, "Statement expected");
  }
}

void Emitter::Impl::varStatement(Node* n) {
  for (std::size_t i = 0; i < n->names.size(); ++i) {
    const std::string& name = n->names[i];
    Node* init = n->kid(i);
    SourcePos pos = n->namePos[i];
    // A typed declaration records its full type for later inference before the initializer is
    // checked against it.
    if (!n->types[i].empty()) {
      requireType(n->types[i], pos);
      fn->types[name] = fullType(n->types[i]);
      checkAssignable(n->types[i], init, pos, "assignment statement");
    }
    // Top-level declarations join the names set here, which makes them visible to declaredInChain.
    if (fn->topLevel) fn->names.insert(name);
    auto reg = fn->regs.find(name);
    if (reg != fn->regs.end()) {
      // A register variable with no initializer emits nothing.
      if (!init) continue;
      expression(init);
      code->storeRegister(reg->second);
      code->emit(Op::Pop);
      continue;
    }
    code->pushString(name);
    // DefineLocal takes a name and a value; DefineLocal2 declares the name alone.
    if (init) {
      expression(init);
      code->emit(Op::DefineLocal);
    } else {
      code->emit(Op::DefineLocal2);
    }
  }
}

// Branches to target when the condition is false.
void Emitter::Impl::branchIfFalse(Node* cond, Label target, SourcePos pos) {
  // For !x the test is x itself: jumping when x is true equals jumping when !x is false, saving
  // the Not.
  if (cond->kind == NodeKind::Unary && cond->text == "!") {
    expression(cond->kid(0));
  } else {
    expression(cond);
    code->emit(Op::Not);
  }
  code->jumpIf(target, pos);
}

void Emitter::Impl::ifStatement(Node* n) {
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

void Emitter::Impl::loopBody(Node* body, Label breakLabel, Label continueLabel, bool isForIn) {
  // break and continue use the innermost matching record; each loop kind supplies its own continue
  // label.
  fn->loops.push_back(Loop{breakLabel, continueLabel, isForIn, false});
  statement(body);
  fn->loops.pop_back();
}

void Emitter::Impl::whileStatement(Node* n) {
  Label top = code->newLabel(), end = code->newLabel();
  code->bind(top);
  // continue goes back to top, so the condition is tested again.
  branchIfFalse(n->kid(0), end, n->pos);
  loopBody(n->kid(1), end, top);
  code->jump(top, n->pos);
  code->bind(end);
}

void Emitter::Impl::doStatement(Node* n) {
  Label top = code->newLabel(), cont = code->newLabel(), end = code->newLabel();
  code->bind(top);
  loopBody(n->kid(0), end, cont);
  // continue lands on the condition instead of the top, so it is tested before the next pass.
  code->bind(cont);
  expression(n->kid(1));
  code->jumpIf(top, n->pos);
  code->bind(end);
}

void Emitter::Impl::forStatement(Node* n) {
  // The initializer runs once; without a condition the loop ends only by break or return, and
  // continue runs the update before the next test.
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

// Enumerate2 leaves the names above a null marker; each pass pops and compares one value until the
// null itself is consumed, restoring the stack to its state before the loop.
void Emitter::Impl::drainForIn(SourcePos pos) {
  Label again = code->newLabel();
  code->bind(again);
  code->push(PushValue::Null());
  code->emit(Op::Equals2);
  code->emit(Op::Not);
  code->jumpIf(again, pos);
}

void Emitter::Impl::forInStatement(Node* n) {
  expression(n->kid(1));
  code->emit(Op::Enumerate2);
  Label top = code->newLabel(), end = code->newLabel();
  int temp = allocTemp(n->pos);
  code->bind(top);
  // StoreRegister keeps the value on the stack and Equals2 with null consumes it, so the null
  // marker is gone when the loop ends normally.
  code->storeRegister(temp);
  code->push(PushValue::Null());
  code->emit(Op::Equals2);
  code->jumpIf(end, n->pos);
  if (n->kid(0)) {
    // A member or indexed target is assigned from the temp register.
    assignFromRegister(n->kid(0), temp);
  } else {
    const std::string& name = n->text;
    if (!n->type.empty()) {
      requireType(n->type, n->pos);
      fn->types[name] = fullType(n->type);
    }
    // flag marks a var declaration; at top level its name joins the declared names.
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
        // A var loop variable inside a function becomes a local; otherwise the name is set
        // wherever scope lookup finds it.
        code->emit(n->flag && !fn->topLevel ? Op::DefineLocal : Op::SetVariable);
      }
    }
  }
  // The temp can be freed before the body because the current name has already been copied out.
  freeTemp(temp);
  // continue returns to top for the next name; isForIn makes break and return drain the stack.
  loopBody(n->kid(2), end, top, true);
  code->jump(top, n->pos);
  code->bind(end);
}

void Emitter::Impl::assignFromRegister(Node* target, int reg) {
  // Member targets push object and name; otherwise kid 0 gives the object and kid 1 the key.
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

void Emitter::Impl::returnStatement(Node* n) {
  const bool checked = !n->flag;  // the setter's closing return is the compiler's own
  // A Void function may only return without a value; any other declared return type has its value
  // checked like an assignment.
  if (checked && fn->data && fn->data->returnType == "Void" && n->kid(0))
    fail(n->pos, "A function with return type Void may not return a value.");
  if (checked && fn->data && n->kid(0) && !fn->data->returnType.empty())
    checkAssignable(fn->data->returnType, n->kid(0), n->pos, "return statement");
  // Each enclosing for-in, innermost first, leaves names on the stack that must be popped before
  // returning.
  for (auto it = fn->loops.rbegin(); it != fn->loops.rend(); ++it)
    if (it->isForIn) drainForIn(n->pos);
  if (n->kid(0))
    expression(n->kid(0));
  else
    code->push(PushValue::Undef());
  code->emit(Op::Return);
}

void Emitter::Impl::breakStatement(Node* n) {
  bool isBreak = n->kind == NodeKind::Break;
  // Searches loop records from the innermost outward; continue passes over switch records, while
  // break stops at the first record of either kind.
  for (std::size_t index = fn->loops.size(); index-- > 0;) {
    const Loop& loop = fn->loops[index];
    if (!isBreak && loop.isSwitch) continue;
    // Breaking out of a for-in drains its names; continue keeps them because the loop goes on.
    if (isBreak && loop.isForIn) drainForIn(n->pos);
    leaveTo(isBreak ? loop.breakLabel : loop.continueLabel, index, n->pos);
    return;
  }
  fail(n->pos, isBreak ? "'break' must be inside a loop or switch" : "'continue' must be inside a loop");
}

int Emitter::Impl::exitRegister(SourcePos pos) {
  // Allocated once per function on first need; without registers it is the fixed
  // kGlobalExitRegister, just above every temp allocTemp can hand out.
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
void Emitter::Impl::leaveTo(Label target, std::size_t loopIndex, SourcePos pos) {
  // Routing is needed only when the innermost region opened inside the target loop. With loops
  // [L0] and a with opened in L0 (loopCount 1), break from L0 (index 0) is routed since 1 > 0; a
  // loop L1 inside that with has index 1, and 1 <= 1 gives a direct jump.
  if (fn->regions.empty() || fn->regions.back().loopCount <= loopIndex) {
    code->jump(target, pos);
    return;
  }
  int reg = exitRegister(pos);
  // Exit codes are unique within the function, so a code keeps its meaning while it is forwarded
  // through outer regions.
  RegionExit exit{fn->nextExitCode++, target, loopIndex};
  code->pushInt(exit.code);
  code->storeRegister(reg);
  code->emit(Op::Pop);
  fn->regions.back().exits.push_back(exit);
  code->jump(fn->regions.back().after, pos);
}

void Emitter::Impl::openRegion(Label after) {
  // loopCount records how many loops enclosed the region when it opened.
  fn->regions.push_back(Region{after, fn->loops.size(), {}});
}

// Called with the region's end label bound: sends recorded exits on to their targets.
void Emitter::Impl::closeRegion(SourcePos pos) {
  Region region = std::move(fn->regions.back());
  fn->regions.pop_back();
  // A region that no jump left through needs no dispatch code.
  if (region.exits.empty()) return;
  int reg = exitRegister(pos);
  Label over = code->newLabel();
  std::vector<Label> stubs;
  // Normal flow reaches this dispatch too; when the exit register matches no code it jumps over
  // the stubs.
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
    // If the next outer region also lies inside the target loop, the exit is handed on with its
    // code still in the register; otherwise the register is reset to undefined so a later dispatch
    // cannot take a stale exit, and control jumps to the loop label.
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

void Emitter::Impl::switchStatement(Node* n) {
  expression(n->kid(0));
  // The discriminant is kept in a temp so every case test compares against a single evaluation.
  int temp = allocTemp(n->pos);
  code->storeRegister(temp);
  code->emit(Op::Pop);
  Label end = code->newLabel();
  std::vector<Label> bodies;
  Label defaultLabel = end;
  // Case tests run in source order with strict equality; a default clause only records its body
  // label, taken when no test matches, and with no default control goes to end.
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
  // This record makes break leave to end; continue skips it and reaches an enclosing loop.
  fn->loops.push_back(Loop{end, end, false, true});
  // Bodies are laid out in source order with no jumps between them, so a case without break falls
  // into the next one.
  for (std::size_t i = 1; i < n->kids.size(); ++i) {
    Node* c = n->kid(i);
    code->bind(bodies[i - 1]);
    for (std::size_t k = 1; k < c->kids.size(); ++k) statement(c->kid(k));
  }
  fn->loops.pop_back();
  code->bind(end);
}

void Emitter::Impl::bindCatch(const std::string& name, int fromReg) {
  // Copies the caught value from fromReg into the catch variable: its register if it has one, else
  // by name.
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

void Emitter::Impl::tryStatement(Node* n) {
  if (settings.swfVersion < 7) fail(n->pos, "'try' needs a movie of version 7 or later");
  std::vector<Node*> catches;
  // Kid 0 is the try body, the last kid is the finally block or null, and the kids between them
  // are the catch clauses.
  for (std::size_t i = 1; i + 1 < n->kids.size(); ++i) catches.push_back(n->kid(i));
  Node* finallyBlock = n->kids.back().get();
  Label catchStart = code->newLabel(), finallyStart = code->newLabel(), end = code->newLabel();
  Action header = Action::Simple(Op::Try);
  // Several clauses or one typed clause need dispatch, so the thrown value goes to a temp
  // register; a single untyped clause has it bound by name instead.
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
  // The region routes break and continue that leave the try through end.
  openRegion(end);
  statement(n->kid(0));
  code->jump(finallyBlock ? finallyStart : end, n->pos);
  code->bind(catchStart);
  if (typed) {
    Label after = code->newLabel();
    bool caughtAll = false;
    for (Node* c : catches) {
      // An untyped clause catches everything, so clauses after it are never emitted.
      if (c->type.empty()) {
        bindCatch(c->text, reg);
        statement(c->kid(0));
        code->jump(finallyBlock ? finallyStart : end, c->pos);
        caughtAll = true;
        break;
      }
      requireType(c->type, c->pos);
      Label nextClause = code->newLabel();
      // CastOp gives null when the value is not of the clause's type, which sends control to the
      // next clause.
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
    // When no clause matched, the value is thrown again from the register.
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

void Emitter::Impl::pushTypeValue(const std::string& type, SourcePos pos) {
  // Built-in classes are looked up by name; others are pushed through their full class path, and
  // an unresolvable name is an error.
  if (IsBuiltinClass(type)) {
    code->pushString(type);
    code->emit(Op::GetVariable);
    return;
  }
  std::string full = classes.resolveClass(type, self.scope_);
  if (full.empty()) fail(pos, "The class or interface '" + type + "' could not be loaded.");
  EmitClassPath(*code, full);
}

}  // namespace cobbald
