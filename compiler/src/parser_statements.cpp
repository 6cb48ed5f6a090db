/*
 * Recursive-descent parsing of statements: each method takes its keyword with next(), keeps that
 * token's position on a new node and stores the statement's parts in kids in a fixed order. Where
 * an optional part is absent it puts nullptr, so later stages can read each part by index. Name
 * lists are kept as parallel vectors filled one entry per item. Nested statements come back
 * through statement(false), blocks through block() and expressions through expression().
 */
#include <algorithm>

#include "compiler/src/parser_impl.h"

namespace cobbald {

// Reads a dotted name such as a.b.C; a '.' is taken only when an identifier follows it, so in
// "a.(" the dot is left for the caller.
std::string Parser::typeName() {
  std::string name = identifier("type name");
  while (isPunct(".") && peek(1).kind == Tok::Identifier) {
    next();
    name += '.';
    name += next().text;
  }
  return name;
}

// Fills parallel vectors per declarator: "var a, b:Number = 1" gives names {a, b}, types {"",
// "Number"} and kids {nullptr, the 1}. needEnd is false when the caller, like a for header, takes
// the ';' itself.
NodePtr Parser::varStatement(bool needEnd) {
  NodePtr n = node(NodeKind::Var, next().pos);
  do {
    n->namePos.push_back(peek().pos);
    n->names.push_back(identifier("variable name"));
    n->types.push_back(accept(":") ? typeName() : std::string());
    n->kids.push_back(accept("=") ? assignment() : nullptr);
  } while (accept(","));
  if (needEnd) endStatement();
  return n;
}

NodePtr Parser::function(bool statement) {
  SourcePos pos = next().pos;  // 'function'
  NodePtr n = node(NodeKind::Function, pos);
  n->fn = std::make_unique<FunctionData>();
  n->fn->isStatement = statement;
  // A reserved word is not taken as the name; a missing name is an error only when the function
  // stands as a statement.
  if (at(Tok::Identifier) && !IsReserved(peek().text))
    n->fn->name = next().text;
  else if (statement)
    fail(peek().pos, "Function name expected");
  parameters(*n->fn);
  n->fn->body = block();
  return n;
}

void Parser::parameters(FunctionData& fn) {
  expect("(");
  if (!isPunct(")")) {
    do {
      fn.paramPos.push_back(peek().pos);
      fn.params.push_back(identifier("parameter name"));
      fn.paramTypes.push_back(accept(":") ? typeName() : std::string());
      // The count is checked after the push, so the error comes when the list reaches
      // kMaxParameters + 1.
      if (static_cast<int>(fn.params.size()) > kMaxParameters) fail(peek().pos, "Too many parameters");
    } while (accept(","));
  }
  expect(")");
  if (accept(":")) fn.returnType = typeName();
}

NodePtr Parser::parenthesized() {
  expect("(");
  NodePtr e = expression();
  expect(")");
  return e;
}

NodePtr Parser::ifStatement() {
  NodePtr n = node(NodeKind::If, next().pos);
  n->kids.push_back(parenthesized());
  n->kids.push_back(statement(false));
  // Kids are condition, then-branch and else-branch or nullptr.
  n->kids.push_back(acceptWord("else") ? statement(false) : nullptr);
  return n;
}

NodePtr Parser::whileStatement() {
  NodePtr n = node(NodeKind::While, next().pos);
  n->kids.push_back(parenthesized());
  n->kids.push_back(statement(false));
  return n;
}

NodePtr Parser::doStatement() {
  NodePtr n = node(NodeKind::DoWhile, next().pos);
  // Unlike while, the body comes first in kids and the condition second.
  n->kids.push_back(statement(false));
  if (!acceptWord("while")) fail(peek().pos, "'while' expected, found " + describe(peek()));
  n->kids.push_back(parenthesized());
  endStatement();
  return n;
}

NodePtr Parser::forStatement() {
  SourcePos pos = next().pos;
  expect("(");
  NodePtr init;
  if (isWord("var")) {
    // Looks ahead for "var x in" or "var x : T in"; the type must be a single token here, so a
    // dotted type falls through to an ordinary var declaration.
    if (peek(1).kind == Tok::Identifier && (isWord("in", 2) || (isPunct(":", 2) && isWord("in", 4)))) {
      next();
      NodePtr n = node(NodeKind::ForIn, pos);
      // flag marks a loop variable declared here; its name goes in text, and kids are nullptr, the
      // object and the body.
      n->flag = true;
      n->text = next().text;
      if (accept(":")) n->type = typeName();
      next();  // in
      n->kids.push_back(nullptr);
      n->kids.push_back(expression());
      expect(")");
      n->kids.push_back(statement(false));
      return n;
    }
    init = varStatement(false);
  } else if (!isPunct(";")) {
    // The left side is read only as a unary or postfix expression so 'in' can be checked first;
    // otherwise expressionRest completes it as the init expression.
    NodePtr target = unaryOrPostfix();
    if (acceptWord("in")) {
      NodePtr n = node(NodeKind::ForIn, pos);
      // A plain name goes in text with a nullptr kid; a member or index target is kept as kids[0].
      if (target->kind == NodeKind::Identifier) {
        n->text = target->text;
        n->kids.push_back(nullptr);
      } else if (target->kind == NodeKind::Member || target->kind == NodeKind::Index) {
        n->kids.push_back(std::move(target));
      } else {
        fail(target->pos, "Invalid left side of 'for..in'");
      }
      n->kids.push_back(expression());
      expect(")");
      n->kids.push_back(statement(false));
      return n;
    }
    NodePtr e = node(NodeKind::ExprStmt, target->pos);
    e->kids.push_back(expressionRest(std::move(target)));
    init = std::move(e);
  }
  // Kids are init, condition, update and body; any of the first three may be nullptr.
  NodePtr n = node(NodeKind::For, pos);
  expect(";");
  n->kids.push_back(std::move(init));
  n->kids.push_back(isPunct(";") ? nullptr : expression());
  expect(";");
  n->kids.push_back(isPunct(")") ? nullptr : expression());
  expect(")");
  n->kids.push_back(statement(false));
  return n;
}

NodePtr Parser::returnStatement() {
  NodePtr n = node(NodeKind::Return, next().pos);
  // A return followed by a new line is bare, so in "return" then x on the next line, x begins the
  // next statement.
  bool bare = isPunct(";") || isPunct("}") || at(Tok::End) || peek().newlineBefore;
  n->kids.push_back(bare ? nullptr : expression());
  endStatement();
  return n;
}

NodePtr Parser::switchStatement() {
  NodePtr n = node(NodeKind::Switch, next().pos);
  n->kids.push_back(parenthesized());
  SourcePos open = peek().pos;
  expect("{");
  bool sawDefault = false;
  while (!accept("}")) {
    // Errors about an unclosed switch point at its '{', not at the end of the file.
    if (at(Tok::End)) fail(open, "'{' is not closed: '}' expected before the end of the file");
    NodePtr c = node(NodeKind::Case, peek().pos);
    // Each Case node holds its label, or nullptr for default, at kids[0], then its statements.
    if (acceptWord("case")) {
      c->kids.push_back(expression());
    } else if (acceptWord("default")) {
      if (sawDefault) fail(c->pos, "A switch may have only one default case");
      sawDefault = true;
      c->kids.push_back(nullptr);
    } else {
      fail(peek().pos, "'case' or 'default' expected, found " + describe(peek()));
    }
    expect(":");
    while (!isWord("case") && !isWord("default") && !isPunct("}")) {
      if (at(Tok::End)) fail(open, "'{' is not closed: '}' expected before the end of the file");
      statementInto(c->kids, false);
    }
    n->kids.push_back(std::move(c));
  }
  return n;
}

NodePtr Parser::tryStatement() {
  NodePtr n = node(NodeKind::Try, next().pos);
  n->kids.push_back(block());
  while (isWord("catch")) {
    NodePtr c = node(NodeKind::Catch, next().pos);
    expect("(");
    c->text = identifier("catch variable");
    if (accept(":")) c->type = typeName();
    expect(")");
    c->kids.push_back(block());
    n->kids.push_back(std::move(c));
  }
  NodePtr fin;
  if (acceptWord("finally")) fin = block();
  // Only the try block in kids means no catch was read; kids end as try block, Catch nodes, then
  // finally or nullptr.
  if (n->kids.size() == 1 && !fin) fail(peek().pos, "'catch' or 'finally' expected");
  n->kids.push_back(std::move(fin));
  return n;
}

NodePtr Parser::withLike(NodeKind kind) {
  NodePtr n = node(kind, next().pos);
  n->kids.push_back(parenthesized());
  n->kids.push_back(statement(false));
  return n;
}

// ifFrameLoaded(frame) or ifFrameLoaded(scene, frame): kids are frame, body[, scene].
NodePtr Parser::ifFrameLoaded() {
  NodePtr n = node(NodeKind::IfFrameLoaded, next().pos);
  expect("(");
  NodePtr first = expression();
  NodePtr scene;
  if (accept(",")) {
    // With two arguments the first is the scene, so it is set aside and the second is read as the
    // frame.
    scene = std::move(first);
    first = expression();
  }
  expect(")");
  n->kids.push_back(std::move(first));
  n->kids.push_back(statement(false));
  // The scene goes last so frame and body keep indexes 0 and 1 in both forms.
  if (scene) n->kids.push_back(std::move(scene));
  return n;
}

NodePtr Parser::importStatement() {
  NodePtr n = node(NodeKind::Import, next().pos);
  n->text = identifier("package name");
  while (accept(".")) {
    // A '*' ends the name, so "import a.b.*" gives "a.b.*".
    if (accept("*")) {
      n->text += ".*";
      break;
    }
    n->text += '.';
    n->text += identifier("name");
  }
  endStatement();
  return n;
}

NodePtr Parser::handler(bool clipEvent) {
  NodePtr n = node(clipEvent ? NodeKind::ClipEvent : NodeKind::OnHandler, next().pos);
  expect("(");
  do {
    n->namePos.push_back(peek().pos);
    std::string event = identifier("event name");
    // A keyPress event takes the string token after it, joined by a space, so the stored name is
    // "keyPress " plus that token's text.
    if (event == "keyPress") {
      if (!at(Tok::String)) fail(peek().pos, "keyPress needs a key in double quotes");
      event += ' ';
      event += next().text;
    }
    n->names.push_back(event);
  } while (accept(","));
  expect(")");
  n->kids.push_back(block());
  return n;
}

}  // namespace cobbald
