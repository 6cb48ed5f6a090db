/*
 * classDecl turns class and interface declarations into ClassData. It reads modifiers, the name,
 * and extends and implements lists, then reads members one at a time with its own error recovery,
 * so one bad member does not abandon the class. member reads var lists, methods, getters and
 * setters. Method bodies and field initialisers are parsed under BodyNodes, so their nodes come
 * from the body arena. Each setter gets a return of the getter's value appended to its body.
 */
#include <algorithm>

#include "compiler/src/parser_impl.h"

namespace cobbald {
namespace {

// "return this.__get__name();", which a setter runs after its body: an assignment through the
// property answers the getter's value, and the getter runs as it does with the player's own
// compilers. Marked as the compiler's own (flag), so neither the return type nor the member is
// checked.
NodePtr GetterReturn(const std::string& name, SourcePos pos) {
  // Builds Return(Call(Member(This, "__get__" + name))): for a property "x" the member is
  // "__get__x".
  NodePtr member = MakeNode(NodeKind::Member, pos);
  member->text = "__get__" + name;
  member->flag = true;
  member->kids.push_back(MakeNode(NodeKind::This, pos));
  NodePtr call = MakeNode(NodeKind::Call, pos);
  call->kids.push_back(std::move(member));
  NodePtr result = MakeNode(NodeKind::Return, pos);
  result->flag = true;
  result->kids.push_back(std::move(call));
  return result;
}

}  // namespace

NodePtr Parser::classDecl() {
  NodePtr n = node(NodeKind::Class, peek().pos);
  n->cls = std::make_unique<ClassData>();
  ClassData& c = *n->cls;
  // Modifiers may come in any order and repeat.
  for (;;) {
    if (acceptWord("dynamic"))
      c.isDynamic = true;
    else if (acceptWord("intrinsic"))
      c.isIntrinsic = true;
    else
      break;
  }
  if (acceptWord("interface"))
    c.isInterface = true;
  else if (!acceptWord("class"))
    fail(peek().pos, "'class' expected, found " + describe(peek()));
  // The position moves from the modifiers to the name, so messages about the class point at its
  // name.
  n->pos = peek().pos;
  c.name = typeName();
  if (acceptWord("extends")) {
    c.superName = typeName();
    // An interface's extends list names parent interfaces: "interface A extends B, C" leaves
    // interfaces [B, C] and superName empty. A class takes a single superclass and no comma.
    if (c.isInterface) {
      c.interfaces.push_back(c.superName);
      c.superName.clear();
      while (accept(",")) c.interfaces.push_back(typeName());
    }
  }
  if (acceptWord("implements")) {
    if (c.isInterface) fail(peek().pos, "An interface may not implement other interfaces");
    do c.interfaces.push_back(typeName());
    while (accept(","));
  }
  SourcePos open = peek().pos;
  expect("{");
  while (!accept("}")) {
    if (at(Tok::End)) {
      error(open, "'{' is not closed: '}' expected before the end of the file");
      throw ParseError{};
    }
    // Per-member recovery: recover stops before a '}' at depth 0, so the class's own closing brace
    // still ends this loop.
    std::size_t start = i_;
    try {
      member(c);
    } catch (const ParseError&) {
      recover(start);
    }
  }
  return n;
}

void Parser::member(ClassData& c) {
  ClassMember m;
  // The last of private and public wins: "private public" leaves the member public.
  for (;;) {
    if (acceptWord("static"))
      m.isStatic = true;
    else if (acceptWord("private"))
      m.isPrivate = true;
    else if (acceptWord("public"))
      m.isPrivate = false;
    else
      break;
  }
  m.pos = peek().pos;
  // A stray ';' among members is skipped.
  if (accept(";")) return;
  if (isWord("var")) {
    if (c.isInterface) fail(peek().pos, "An interface may not declare variables");
    next();
    // Every name in the list copies the modifiers: "static var a = 1, b" gives two static members.
    do {
      ClassMember v;
      v.isStatic = m.isStatic;
      v.isPrivate = m.isPrivate;
      v.pos = peek().pos;
      v.name = identifier("variable name");
      if (accept(":")) v.type = typeName();
      if (accept("=")) {
        BodyNodes bodyNodes(*this);
        v.init = assignment();
      }
      c.members.push_back(std::move(v));
    } while (accept(","));
    endStatement();
    return;
  }
  if (!isWord("function"))
    fail(peek().pos, "'var' or 'function' expected in a class body, found " + describe(peek()));
  SourcePos fpos = next().pos;
  m.kind = ClassMember::Method;
  // get and set are accessor words only before a name, so "function get(" declares a method named
  // get.
  if ((isWord("get") || isWord("set")) && peek(1).kind == Tok::Identifier) {
    m.kind = isWord("get") ? ClassMember::Getter : ClassMember::Setter;
    next();
  }
  m.pos = peek().pos;
  m.name = identifier("function name");
  NodePtr f = node(NodeKind::Function, fpos);
  f->fn = std::make_unique<FunctionData>();
  f->fn->name = m.name;
  parameters(*f->fn);
  // Interface and intrinsic methods are signatures only, ended like a statement; a '{' is refused.
  if (c.isInterface || c.isIntrinsic) {
    if (isPunct("{"))
      fail(peek().pos,
           c.isInterface ? "Interface methods may not have a body" : "Intrinsic methods may not have a body");
    endStatement();
  } else {
    {
      BodyNodes bodyNodes(*this);
      f->fn->body = block();
    }
    // Appended after the parsed body, so the getter's value is returned after the setter's own
    // statements.
    if (m.kind == ClassMember::Setter) f->fn->body->kids.push_back(GetterReturn(m.name, fpos));
  }
  // The member's type is the return type recorded on the function data.
  m.type = f->fn->returnType;
  m.function = std::move(f);
  c.members.push_back(std::move(m));
}

}  // namespace cobbald
