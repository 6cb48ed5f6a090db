/*
 * Expressions are parsed by recursive descent: expression handles commas, assignmentFrom handles
 * right-associative assignment and '?:', and binaryFrom climbs precedences. Below that,
 * unaryOrPostfix handles prefix and postfix operators, and postfix builds member, index and call
 * chains on primary. Each composite node goes through fin, which sets its height and refuses trees
 * past kMaxNestingDepth. DepthGuard on the recursive entry points also bounds the recursion
 * itself. The ActionScript 1 words "and", "or" and "not" become "&&", "||" and "!".
 */
#include <algorithm>

#include "compiler/src/parser_impl.h"

namespace cobbald {

// ---- expressions ----

NodePtr Parser::expression() {
  NodePtr first = assignment();
  // A Sequence node is built only when a comma follows, so a lone expression comes back unwrapped.
  if (!isPunct(",")) return first;
  NodePtr seq = node(NodeKind::Sequence, first->pos);
  seq->kids.push_back(std::move(first));
  while (accept(",")) seq->kids.push_back(assignment());
  return fin(std::move(seq));
}

// Continues an expression whose leftmost unary part was parsed already (for..in look-ahead).
NodePtr Parser::expressionRest(NodePtr left) {
  NodePtr e = assignmentFrom(std::move(left));
  if (!isPunct(",")) return e;
  NodePtr seq = node(NodeKind::Sequence, e->pos);
  seq->kids.push_back(std::move(e));
  while (accept(",")) seq->kids.push_back(assignment());
  return fin(std::move(seq));
}

NodePtr Parser::assignment() {
  // Each nested assignment, argument or element passes through here, so recursion through them is
  // bounded.
  DepthGuard guard(*this, peek().pos);
  return assignmentFrom(unaryOrPostfix());
}

NodePtr Parser::assignmentFrom(NodePtr left) {
  // Right-associative because the right side is parsed by assignment(): "a = b = c" gives
  // Assign(a, Assign(b, c)). The target is checked after the operator is consumed, so the message
  // points at the operator.
  if (peek().kind == Tok::Punct && IsAssignOp(peek().text)) {
    const Token& op = next();
    if (left->kind != NodeKind::Identifier && left->kind != NodeKind::Member && left->kind != NodeKind::Index)
      fail(op.pos, "Left side of assignment operator must be variable or property.");
    NodePtr n = node(NodeKind::Assign, op.pos);
    n->text = op.text;
    n->kids.push_back(std::move(left));
    n->kids.push_back(assignment());
    return fin(std::move(n));
  }
  NodePtr cond = binaryFrom(std::move(left), 1);
  if (!isPunct("?")) return cond;
  // Kids are condition, then-value, else-value.
  NodePtr n = node(NodeKind::Conditional, next().pos);
  n->kids.push_back(std::move(cond));
  n->kids.push_back(assignment());
  expect(":");
  n->kids.push_back(assignment());
  return fin(std::move(n));
}

std::string_view Parser::binaryOp() const {
  const Token& t = peek();
  if (t.kind == Tok::Punct && BinaryPrecedence(t.text)) return t.text;
  // instanceof is tested before the same-line rule, so it may follow a line break.
  if (t.kind == Tok::Identifier && t.text == "instanceof") return t.text;
  // Word operators only on the line of their left operand, so a statement starting with a
  // name such as add(...) on the next line is not swallowed.
  if (t.kind == Tok::Identifier && !t.newlineBefore && BinaryPrecedence(t.text)) return t.text;
  return {};
}

// Precedence climbing. Example "a + b * c - d": '+' (9) reads b; '*' (10) is higher, so b * c is
// parsed first. '-' (9) is not higher, so a + (b*c) is built, and the loop then applies '-' to it
// with d. Equal levels break the inner loop, which makes operators left-associative.
NodePtr Parser::binaryFrom(NodePtr left, int minPrec) {
  for (;;) {
    std::string_view op = binaryOp();
    int prec = op.empty() ? 0 : BinaryPrecedence(op);
    if (prec < minPrec || prec == 0) return left;
    SourcePos pos = next().pos;
    NodePtr right = unaryOrPostfix();
    for (;;) {
      std::string_view nextOp = binaryOp();
      int nextPrec = nextOp.empty() ? 0 : BinaryPrecedence(nextOp);
      if (nextPrec <= prec) break;
      DepthGuard guard(*this, peek().pos);
      right = binaryFrom(std::move(right), prec + 1);
    }
    // Both spellings become Logical nodes with one text; other word operators such as "eq" or
    // "add" keep their own text.
    if (op == "and") op = "&&";
    if (op == "or") op = "||";
    NodePtr n = node(op == "&&" || op == "||" ? NodeKind::Logical : NodeKind::Binary, pos);
    n->text = op;
    n->kids.push_back(std::move(left));
    n->kids.push_back(std::move(right));
    left = fin(std::move(n));
  }
}

NodePtr Parser::unaryOrPostfix() {
  const Token& t = peek();
  DepthGuard guard(*this, t.pos);
  // "not" is an operator only before something that can start an operand: "not x" gives Unary "!",
  // while "not = 1" assigns a variable named not.
  bool wordNot =
      t.kind == Tok::Identifier && t.text == "not" &&
      (peek(1).kind == Tok::Identifier || peek(1).kind == Tok::Number || peek(1).kind == Tok::String ||
       (peek(1).kind == Tok::Punct && (peek(1).text == "(" || peek(1).text == "!")));
  if (wordNot ||
      (t.kind == Tok::Punct && (t.text == "!" || t.text == "-" || t.text == "+" || t.text == "~"))) {
    next();
    NodePtr n = node(NodeKind::Unary, t.pos);
    n->text = wordNot ? "!" : t.text;
    n->kids.push_back(unaryOrPostfix());
    return fin(std::move(n));
  }
  if (t.kind == Tok::Punct && (t.text == "++" || t.text == "--")) {
    next();
    NodePtr n = node(NodeKind::Update, t.pos);
    n->text = t.text;
    // flag marks the prefix form; postfix Update nodes leave it unset.
    n->flag = true;
    NodePtr target = unaryOrPostfix();
    checkTarget(*target, t.pos);
    n->kids.push_back(std::move(target));
    return fin(std::move(n));
  }
  if (t.kind == Tok::Identifier && (t.text == "typeof" || t.text == "void" || t.text == "delete")) {
    next();
    NodePtr n = node(NodeKind::Unary, t.pos);
    n->text = t.text;
    n->kids.push_back(unaryOrPostfix());
    return fin(std::move(n));
  }
  NodePtr e = postfix(primary());
  // A postfix operator must be on the operand's line: "a" then "++b" on the next line are two
  // statements.
  if (peek().kind == Tok::Punct && (peek().text == "++" || peek().text == "--") && !peek().newlineBefore) {
    const Token& op = next();
    checkTarget(*e, op.pos);
    NodePtr n = node(NodeKind::Update, op.pos);
    n->text = op.text;
    n->kids.push_back(std::move(e));
    return fin(std::move(n));
  }
  return e;
}

void Parser::checkTarget(const Node& target, SourcePos pos) {
  if (target.kind != NodeKind::Identifier && target.kind != NodeKind::Member &&
      target.kind != NodeKind::Index)
    fail(pos, "Operand of increment or decrement must be a variable or property.");
}

void Parser::arguments(std::vector<NodePtr>& out) {
  expect("(");
  if (!isPunct(")")) {
    do out.push_back(assignment());
    while (accept(","));
  }
  expect(")");
}

// With allowCalls false, as for the callee of new, "new a.b.C(1)" keeps its arguments on the New
// node rather than forming a Call.
NodePtr Parser::postfix(NodePtr e, bool allowCalls) {
  for (;;) {
    if (isPunct(".")) {
      SourcePos pos = next().pos;
      if (!at(Tok::Identifier)) fail(peek().pos, "Property name expected after '.'");
      NodePtr n = node(NodeKind::Member, pos);
      n->text = next().text;
      n->kids.push_back(std::move(e));
      e = fin(std::move(n));
    } else if (isPunct("[")) {
      SourcePos pos = next().pos;
      NodePtr n = node(NodeKind::Index, pos);
      n->kids.push_back(std::move(e));
      n->kids.push_back(expression());
      expect("]");
      e = fin(std::move(n));
    } else if (allowCalls && isPunct("(")) {
      NodePtr n = node(NodeKind::Call, e->pos);
      n->kids.push_back(std::move(e));
      arguments(n->kids);
      e = fin(std::move(n));
    } else {
      return e;
    }
  }
}

NodePtr Parser::primary() {
  const Token& t = peek();
  switch (t.kind) {
    case Tok::Number: {
      next();
      NodePtr n = node(NodeKind::Number, t.pos);
      n->number = t.number;
      return n;
    }
    case Tok::String: {
      next();
      NodePtr n = node(NodeKind::String, t.pos);
      n->text = t.text;
      return n;
    }
    case Tok::Punct:
      if (t.text == "(") {
        next();
        // No node wraps parentheses, so "(a) = 1" still passes the assignment target check as an
        // Identifier.
        NodePtr e = expression();
        expect(")");
        return e;
      }
      if (t.text == "[") return arrayLiteral();
      if (t.text == "{") return objectLiteral();
      break;
    case Tok::Identifier: {
      const std::string_view w = t.text;
      if (w == "true" || w == "false" || w == "null" || w == "undefined" || w == "this" || w == "super") {
        next();
        NodeKind k = w == "true"        ? NodeKind::True
                     : w == "false"     ? NodeKind::False
                     : w == "null"      ? NodeKind::Null
                     : w == "undefined" ? NodeKind::Undefined
                     : w == "this"      ? NodeKind::This
                                        : NodeKind::Super;
        return node(k, t.pos);
      }
      if (w == "function") return function(false);
      if (w == "new") return newExpression();
      // Reserved words not handled above cannot be operands and end in the error below.
      if (IsReserved(w)) break;
      next();
      NodePtr n = node(NodeKind::Identifier, t.pos);
      n->text = w;
      return n;
    }
    default:
      break;
  }
  // fail never returns, so no return follows.
  fail(t.pos, "Unexpected " + describe(t));
}

NodePtr Parser::newExpression() {
  SourcePos pos = next().pos;
  DepthGuard guard(*this, pos);
  // "new new X" nests, with the inner New as the callee.
  NodePtr callee = isWord("new") ? newExpression() : postfix(primary(), false);
  NodePtr n = node(NodeKind::New, pos);
  n->kids.push_back(std::move(callee));
  if (isPunct("(")) arguments(n->kids);
  return fin(std::move(n));
}

NodePtr Parser::arrayLiteral() {
  NodePtr n = node(NodeKind::ArrayLit, next().pos);
  // A trailing comma is accepted: "[1, 2,]" has two elements and "[]" none.
  while (!isPunct("]")) {
    n->kids.push_back(assignment());
    if (!accept(",")) break;
  }
  expect("]");
  return fin(std::move(n));
}

NodePtr Parser::objectLiteral() {
  NodePtr n = node(NodeKind::ObjectLit, next().pos);
  while (!isPunct("}")) {
    const Token& key = peek();
    if (key.kind == Tok::Identifier || key.kind == Tok::String)
      n->names.emplace_back(key.text);
    else if (key.kind == Tok::Number)
      n->names.emplace_back(key.text);
    else
      fail(key.pos, "Property name expected in object literal, found " + describe(key));
    next();
    expect(":");
    n->kids.push_back(assignment());
    // A trailing comma before '}' is accepted.
    if (!accept(",")) break;
  }
  expect("}");
  return fin(std::move(n));
}

}  // namespace cobbald
