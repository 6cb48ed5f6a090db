#include "compiler/src/parser.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "compiler/src/limits.h"

namespace cobbald {
namespace {

struct ParseError {};  // unwinds to the statement level after the error has been reported
struct TooManyErrors {};

const std::unordered_set<std::string> kReserved = {
    "break",      "case",      "catch",   "class", "continue", "default", "delete",     "do",     "else",
    "extends",    "false",     "finally", "for",   "function", "if",      "implements", "import", "in",
    "instanceof", "interface", "new",     "null",  "return",   "super",   "switch",     "this",   "throw",
    "true",       "try",       "typeof",  "var",   "void",     "while",   "with"};

int BinaryPrecedence(const std::string& op) {
  static const std::unordered_map<std::string, int> table = {{"||", 1},
                                                             {"&&", 2},
                                                             {"|", 3},
                                                             {"^", 4},
                                                             {"&", 5},
                                                             {"==", 6},
                                                             {"!=", 6},
                                                             {"===", 6},
                                                             {"!==", 6},
                                                             {"<", 7},
                                                             {">", 7},
                                                             {"<=", 7},
                                                             {">=", 7},
                                                             {"instanceof", 7},
                                                             {"<<", 8},
                                                             {">>", 8},
                                                             {">>>", 8},
                                                             {"+", 9},
                                                             {"-", 9},
                                                             {"*", 10},
                                                             {"/", 10},
                                                             {"%", 10},
                                                             // the ActionScript 1 word operators and <>
                                                             {"or", 1},
                                                             {"and", 2},
                                                             {"<>", 6},
                                                             {"eq", 6},
                                                             {"ne", 6},
                                                             {"lt", 7},
                                                             {"gt", 7},
                                                             {"le", 7},
                                                             {"ge", 7},
                                                             {"add", 9}};
  auto it = table.find(op);
  return it == table.end() ? 0 : it->second;
}

bool IsAssignOp(const std::string& op) {
  return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "%=" || op == "&=" ||
         op == "|=" || op == "^=" || op == "<<=" || op == ">>=" || op == ">>>=";
}

// Every statement and function of an included file keeps that file's name for messages.
void MarkFile(Node* n, const std::string& path) {
  if (!n || !n->file.empty()) return;
  n->file = path;
  for (NodePtr& k : n->kids) MarkFile(k.get(), path);
  if (n->fn) MarkFile(n->fn->body.get(), path);
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::string& file, const ParseOptions& options, Diagnostics& d,
         int includeDepth)
      : t_(std::move(tokens)), file_(file), opt_(options), d_(d), includeDepth_(includeDepth) {}

  void parseProgram(std::vector<NodePtr>& out) {
    while (!at(Tok::End)) {
      if (isPunct("}")) {
        error(peek().pos, "Unexpected '}'");
        next();
        continue;
      }
      statementInto(out, true);
    }
  }

 private:
  // ---- token access ----
  const Token& peek(int ahead = 0) const {
    std::size_t i = std::min(i_ + ahead, t_.size() - 1);
    return t_[i];
  }
  bool at(Tok kind) const { return peek().kind == kind; }
  bool isPunct(const char* p, int ahead = 0) const {
    return peek(ahead).kind == Tok::Punct && peek(ahead).text == p;
  }
  bool isWord(const char* w, int ahead = 0) const {
    return peek(ahead).kind == Tok::Identifier && peek(ahead).text == w;
  }
  const Token& next() {
    const Token& t = t_[i_];
    if (i_ + 1 < t_.size()) ++i_;
    return t;
  }
  bool accept(const char* p) {
    if (!isPunct(p)) return false;
    next();
    return true;
  }
  bool acceptWord(const char* w) {
    if (!isWord(w)) return false;
    next();
    return true;
  }

  [[noreturn]] void fail(SourcePos pos, const std::string& text) {
    error(pos, text);
    throw ParseError{};
  }
  void error(SourcePos pos, const std::string& text) {
    d_.error(file_, pos, text);
    if (++errors_ >= kMaxErrorsPerFile) throw TooManyErrors{};
  }
  std::string describe(const Token& t) const {
    switch (t.kind) {
      case Tok::End:
        return "end of file";
      case Tok::String:
        return "string";
      case Tok::Number:
        return "'" + t.text + "'";
      default:
        return "'" + t.text + "'";
    }
  }
  void expect(const char* p) {
    if (!accept(p)) fail(peek().pos, std::string("'") + p + "' expected, found " + describe(peek()));
  }
  std::string identifier(const char* what = "identifier") {
    if (!at(Tok::Identifier) || kReserved.count(peek().text))
      fail(peek().pos, std::string(what) + " expected, found " + describe(peek()));
    return next().text;
  }
  // Statement end: ';', or a line break, '}' or end of file before the next token.
  void endStatement() {
    if (accept(";")) return;
    if (isPunct("}") || at(Tok::End) || peek().newlineBefore) return;
    fail(peek().pos, "';' expected, found " + describe(peek()));
  }

  NodePtr node(NodeKind kind, SourcePos pos) { return MakeNode(kind, pos); }
  // Seals an expression node: its height from its children, refused past the nesting limit.
  NodePtr fin(NodePtr n) {
    int depth = 0;
    for (const NodePtr& k : n->kids)
      if (k) depth = std::max(depth, k->depth);
    n->depth = depth + 1;
    if (n->depth > kMaxNestingDepth) fail(n->pos, "Expression is too complex (nested too deeply)");
    return n;
  }

  struct DepthGuard {
    Parser& p;
    DepthGuard(Parser& parser, SourcePos pos) : p(parser) {
      if (++p.depth_ > kMaxNestingDepth) {
        --p.depth_;
        p.fail(pos, "Statements or expressions are nested too deeply");
      }
    }
    ~DepthGuard() { --p.depth_; }
  };

  // ---- statements ----

  // Parses one statement into out, recovering from errors. #include splices statements.
  void statementInto(std::vector<NodePtr>& out, bool topLevel) {
    std::size_t start = i_;
    try {
      if (at(Tok::Include)) {
        includeInto(out);
        return;
      }
      NodePtr s = statement(topLevel);
      if (s) out.push_back(std::move(s));
    } catch (const ParseError&) {
      recover(start);
    }
  }

  void recover(std::size_t start) {
    if (i_ == start) next();
    int depth = 0;
    while (!at(Tok::End)) {
      if (isPunct("{")) ++depth;
      if (isPunct("}")) {
        if (depth == 0) return;
        --depth;
        next();
        if (depth == 0) return;
        continue;
      }
      if (isPunct(";") && depth == 0) {
        next();
        return;
      }
      next();
    }
  }

  void includeInto(std::vector<NodePtr>& out) {
    const Token& t = next();
    if (includeDepth_ >= kMaxIncludeDepth) fail(t.pos, "#include is nested too deeply");
    std::optional<IncludedFile> file = opt_.include ? opt_.include(t.text, file_) : std::nullopt;
    if (!file) fail(t.pos, "Error opening include file " + t.text + ": file not found.");
    std::vector<Token> tokens = Tokenize(file->text, file->path, d_);
    ParseOptions options = opt_;
    Parser inner(std::move(tokens), file->path, options, d_, includeDepth_ + 1);
    inner.errors_ = errors_;
    std::size_t first = out.size();
    inner.parseProgram(out);
    errors_ = inner.errors_;
    for (std::size_t k = first; k < out.size(); ++k) MarkFile(out[k].get(), file->path);
  }

  NodePtr block() {
    SourcePos open = peek().pos;
    expect("{");
    NodePtr b = node(NodeKind::Block, open);
    while (!isPunct("}")) {
      if (at(Tok::End)) {
        error(open, "'{' is not closed: '}' expected before the end of the file");
        throw ParseError{};
      }
      statementInto(b->kids, false);
    }
    next();
    return b;
  }

  NodePtr statement(bool topLevel) {
    const Token& t = peek();
    DepthGuard guard(*this, t.pos);
    if (t.kind == Tok::Punct) {
      if (t.text == "{") return block();
      if (t.text == ";") {
        next();
        return nullptr;  // an empty statement leaves nothing in the tree
      }
    }
    if (t.kind == Tok::Identifier) {
      const std::string& w = t.text;
      if (w == "var") return varStatement();
      if (w == "function" && peek(1).kind == Tok::Identifier) return functionDecl();
      if (w == "if") return ifStatement();
      if (w == "while") return whileStatement();
      if (w == "do") return doStatement();
      if (w == "for") return forStatement();
      if (w == "return") return returnStatement();
      if (w == "break" || w == "continue") {
        next();
        NodePtr n = node(w == "break" ? NodeKind::Break : NodeKind::Continue, t.pos);
        endStatement();
        return n;
      }
      if (w == "switch") return switchStatement();
      if (w == "throw") {
        next();
        NodePtr n = node(NodeKind::Throw, t.pos);
        n->kids.push_back(expression());
        endStatement();
        return n;
      }
      if (w == "try") return tryStatement();
      if (w == "with") return withLike(NodeKind::With);
      if (w == "tellTarget" && isPunct("(", 1)) return withLike(NodeKind::TellTarget);
      if (w == "ifFrameLoaded" && isPunct("(", 1)) return ifFrameLoaded();
      if (w == "import") return importStatement();
      if (w == "class" || w == "interface" || w == "dynamic" || w == "intrinsic") {
        if (!opt_.classFile)
          fail(t.pos, "Classes may only be defined in external ActionScript 2.0 class scripts.");
        if (!topLevel) fail(t.pos, "A class or interface must be declared at the top level of its file.");
        return classDecl();
      }
      if ((w == "on" || w == "onClipEvent") && isPunct("(", 1)) {
        if (!opt_.allowHandlers || !topLevel)
          fail(t.pos, w == "on" ? "Mouse events are permitted only for button instances"
                                : "Clip events are permitted only for movie clip instances");
        return handler(w == "onClipEvent");
      }
    }
    if (opt_.classFile && topLevel)
      fail(t.pos, "A class file may hold only imports and one class or interface");
    NodePtr n = node(NodeKind::ExprStmt, t.pos);
    n->kids.push_back(expression());
    endStatement();
    return n;
  }

  std::string typeName() {
    std::string name = identifier("type name");
    while (isPunct(".") && peek(1).kind == Tok::Identifier) {
      next();
      name += "." + next().text;
    }
    return name;
  }

  NodePtr varStatement(bool needEnd = true) {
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

  NodePtr function(bool statement) {
    SourcePos pos = next().pos;  // 'function'
    NodePtr n = node(NodeKind::Function, pos);
    n->fn = std::make_unique<FunctionData>();
    n->fn->isStatement = statement;
    if (at(Tok::Identifier) && !kReserved.count(peek().text))
      n->fn->name = next().text;
    else if (statement)
      fail(peek().pos, "Function name expected");
    parameters(*n->fn);
    n->fn->body = block();
    return n;
  }

  void parameters(FunctionData& fn) {
    expect("(");
    if (!isPunct(")")) {
      do {
        fn.paramPos.push_back(peek().pos);
        fn.params.push_back(identifier("parameter name"));
        fn.paramTypes.push_back(accept(":") ? typeName() : std::string());
        if (static_cast<int>(fn.params.size()) > kMaxParameters) fail(peek().pos, "Too many parameters");
      } while (accept(","));
    }
    expect(")");
    if (accept(":")) fn.returnType = typeName();
  }

  NodePtr functionDecl() { return function(true); }

  NodePtr parenthesized() {
    expect("(");
    NodePtr e = expression();
    expect(")");
    return e;
  }

  NodePtr ifStatement() {
    NodePtr n = node(NodeKind::If, next().pos);
    n->kids.push_back(parenthesized());
    n->kids.push_back(statement(false));
    n->kids.push_back(acceptWord("else") ? statement(false) : nullptr);
    return n;
  }

  NodePtr whileStatement() {
    NodePtr n = node(NodeKind::While, next().pos);
    n->kids.push_back(parenthesized());
    n->kids.push_back(statement(false));
    return n;
  }

  NodePtr doStatement() {
    NodePtr n = node(NodeKind::DoWhile, next().pos);
    n->kids.push_back(statement(false));
    if (!acceptWord("while")) fail(peek().pos, "'while' expected, found " + describe(peek()));
    n->kids.push_back(parenthesized());
    endStatement();
    return n;
  }

  NodePtr forStatement() {
    SourcePos pos = next().pos;
    expect("(");
    NodePtr init;
    if (isWord("var")) {
      if (peek(1).kind == Tok::Identifier && (isWord("in", 2) || (isPunct(":", 2) && isWord("in", 4)))) {
        next();
        NodePtr n = node(NodeKind::ForIn, pos);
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
      NodePtr target = unaryOrPostfix();
      if (acceptWord("in")) {
        NodePtr n = node(NodeKind::ForIn, pos);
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

  NodePtr returnStatement() {
    NodePtr n = node(NodeKind::Return, next().pos);
    bool bare = isPunct(";") || isPunct("}") || at(Tok::End) || peek().newlineBefore;
    n->kids.push_back(bare ? nullptr : expression());
    endStatement();
    return n;
  }

  NodePtr switchStatement() {
    NodePtr n = node(NodeKind::Switch, next().pos);
    n->kids.push_back(parenthesized());
    SourcePos open = peek().pos;
    expect("{");
    bool sawDefault = false;
    while (!accept("}")) {
      if (at(Tok::End)) fail(open, "'{' is not closed: '}' expected before the end of the file");
      NodePtr c = node(NodeKind::Case, peek().pos);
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

  NodePtr tryStatement() {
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
    if (n->kids.size() == 1 && !fin) fail(peek().pos, "'catch' or 'finally' expected");
    n->kids.push_back(std::move(fin));
    return n;
  }

  NodePtr withLike(NodeKind kind) {
    NodePtr n = node(kind, next().pos);
    n->kids.push_back(parenthesized());
    n->kids.push_back(statement(false));
    return n;
  }

  // ifFrameLoaded(frame) or ifFrameLoaded(scene, frame): kids are frame, body[, scene].
  NodePtr ifFrameLoaded() {
    NodePtr n = node(NodeKind::IfFrameLoaded, next().pos);
    expect("(");
    NodePtr first = expression();
    NodePtr scene;
    if (accept(",")) {
      scene = std::move(first);
      first = expression();
    }
    expect(")");
    n->kids.push_back(std::move(first));
    n->kids.push_back(statement(false));
    if (scene) n->kids.push_back(std::move(scene));
    return n;
  }

  NodePtr importStatement() {
    NodePtr n = node(NodeKind::Import, next().pos);
    n->text = identifier("package name");
    while (accept(".")) {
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

  NodePtr handler(bool clipEvent) {
    NodePtr n = node(clipEvent ? NodeKind::ClipEvent : NodeKind::OnHandler, next().pos);
    expect("(");
    do {
      n->namePos.push_back(peek().pos);
      std::string event = identifier("event name");
      if (event == "keyPress") {
        if (!at(Tok::String)) fail(peek().pos, "keyPress needs a key in double quotes");
        event += " " + next().text;
      }
      n->names.push_back(event);
    } while (accept(","));
    expect(")");
    n->kids.push_back(block());
    return n;
  }

  NodePtr classDecl() {
    NodePtr n = node(NodeKind::Class, peek().pos);
    n->cls = std::make_unique<ClassData>();
    ClassData& c = *n->cls;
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
    n->pos = peek().pos;
    c.name = typeName();
    if (acceptWord("extends")) {
      c.superName = typeName();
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
      std::size_t start = i_;
      try {
        member(c);
      } catch (const ParseError&) {
        recover(start);
      }
    }
    return n;
  }

  void member(ClassData& c) {
    ClassMember m;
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
    if (accept(";")) return;
    if (isWord("var")) {
      if (c.isInterface) fail(peek().pos, "An interface may not declare variables");
      next();
      do {
        ClassMember v;
        v.isStatic = m.isStatic;
        v.isPrivate = m.isPrivate;
        v.pos = peek().pos;
        v.name = identifier("variable name");
        if (accept(":")) v.type = typeName();
        if (accept("=")) v.init = assignment();
        c.members.push_back(std::move(v));
      } while (accept(","));
      endStatement();
      return;
    }
    if (!isWord("function"))
      fail(peek().pos, "'var' or 'function' expected in a class body, found " + describe(peek()));
    SourcePos fpos = next().pos;
    m.kind = ClassMember::Method;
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
    if (c.isInterface || c.isIntrinsic) {
      if (isPunct("{"))
        fail(peek().pos, c.isInterface ? "Interface methods may not have a body"
                                       : "Intrinsic methods may not have a body");
      endStatement();
    } else {
      f->fn->body = block();
    }
    m.type = f->fn->returnType;
    m.function = std::move(f);
    c.members.push_back(std::move(m));
  }

  // ---- expressions ----

  NodePtr expression() {
    NodePtr first = assignment();
    if (!isPunct(",")) return first;
    NodePtr seq = node(NodeKind::Sequence, first->pos);
    seq->kids.push_back(std::move(first));
    while (accept(",")) seq->kids.push_back(assignment());
    return fin(std::move(seq));
  }

  // Continues an expression whose leftmost unary part was parsed already (for..in look-ahead).
  NodePtr expressionRest(NodePtr left) {
    NodePtr e = assignmentFrom(std::move(left));
    if (!isPunct(",")) return e;
    NodePtr seq = node(NodeKind::Sequence, e->pos);
    seq->kids.push_back(std::move(e));
    while (accept(",")) seq->kids.push_back(assignment());
    return fin(std::move(seq));
  }

  NodePtr assignment() {
    DepthGuard guard(*this, peek().pos);
    return assignmentFrom(unaryOrPostfix());
  }

  NodePtr assignmentFrom(NodePtr left) {
    if (peek().kind == Tok::Punct && IsAssignOp(peek().text)) {
      const Token& op = next();
      if (left->kind != NodeKind::Identifier && left->kind != NodeKind::Member &&
          left->kind != NodeKind::Index)
        fail(op.pos, "Left side of assignment operator must be variable or property.");
      NodePtr n = node(NodeKind::Assign, op.pos);
      n->text = op.text;
      n->kids.push_back(std::move(left));
      n->kids.push_back(assignment());
      return fin(std::move(n));
    }
    NodePtr cond = binaryFrom(std::move(left), 1);
    if (!isPunct("?")) return cond;
    NodePtr n = node(NodeKind::Conditional, next().pos);
    n->kids.push_back(std::move(cond));
    n->kids.push_back(assignment());
    expect(":");
    n->kids.push_back(assignment());
    return fin(std::move(n));
  }

  std::string binaryOp() const {
    const Token& t = peek();
    if (t.kind == Tok::Punct && BinaryPrecedence(t.text)) return t.text;
    if (t.kind == Tok::Identifier && t.text == "instanceof") return t.text;
    // Word operators only on the line of their left operand, so a statement starting with a
    // name such as add(...) on the next line is not swallowed.
    if (t.kind == Tok::Identifier && !t.newlineBefore && BinaryPrecedence(t.text)) return t.text;
    return {};
  }

  NodePtr binaryFrom(NodePtr left, int minPrec) {
    for (;;) {
      std::string op = binaryOp();
      int prec = op.empty() ? 0 : BinaryPrecedence(op);
      if (prec < minPrec || prec == 0) return left;
      SourcePos pos = next().pos;
      NodePtr right = unaryOrPostfix();
      for (;;) {
        std::string nextOp = binaryOp();
        int nextPrec = nextOp.empty() ? 0 : BinaryPrecedence(nextOp);
        if (nextPrec <= prec) break;
        DepthGuard guard(*this, peek().pos);
        right = binaryFrom(std::move(right), prec + 1);
      }
      if (op == "and") op = "&&";
      if (op == "or") op = "||";
      NodePtr n = node(op == "&&" || op == "||" ? NodeKind::Logical : NodeKind::Binary, pos);
      n->text = op;
      n->kids.push_back(std::move(left));
      n->kids.push_back(std::move(right));
      left = fin(std::move(n));
    }
  }

  NodePtr unaryOrPostfix() {
    const Token& t = peek();
    DepthGuard guard(*this, t.pos);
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

  void checkTarget(const Node& target, SourcePos pos) {
    if (target.kind != NodeKind::Identifier && target.kind != NodeKind::Member &&
        target.kind != NodeKind::Index)
      fail(pos, "Operand of increment or decrement must be a variable or property.");
  }

  std::vector<NodePtr> arguments() {
    std::vector<NodePtr> args;
    expect("(");
    if (!isPunct(")")) {
      do args.push_back(assignment());
      while (accept(","));
    }
    expect(")");
    return args;
  }

  NodePtr postfix(NodePtr e, bool allowCalls = true) {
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
        for (NodePtr& a : arguments()) n->kids.push_back(std::move(a));
        e = fin(std::move(n));
      } else {
        return e;
      }
    }
  }

  NodePtr primary() {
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
          NodePtr e = expression();
          expect(")");
          return e;
        }
        if (t.text == "[") return arrayLiteral();
        if (t.text == "{") return objectLiteral();
        break;
      case Tok::Identifier: {
        const std::string& w = t.text;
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
        if (kReserved.count(w)) break;
        next();
        NodePtr n = node(NodeKind::Identifier, t.pos);
        n->text = w;
        return n;
      }
      default:
        break;
    }
    fail(t.pos, "Unexpected " + describe(t));
  }

  NodePtr newExpression() {
    SourcePos pos = next().pos;
    DepthGuard guard(*this, pos);
    NodePtr callee = isWord("new") ? newExpression() : postfix(primary(), false);
    NodePtr n = node(NodeKind::New, pos);
    n->kids.push_back(std::move(callee));
    if (isPunct("("))
      for (NodePtr& a : arguments()) n->kids.push_back(std::move(a));
    return fin(std::move(n));
  }

  NodePtr arrayLiteral() {
    NodePtr n = node(NodeKind::ArrayLit, next().pos);
    while (!isPunct("]")) {
      n->kids.push_back(assignment());
      if (!accept(",")) break;
    }
    expect("]");
    return fin(std::move(n));
  }

  NodePtr objectLiteral() {
    NodePtr n = node(NodeKind::ObjectLit, next().pos);
    while (!isPunct("}")) {
      const Token& key = peek();
      if (key.kind == Tok::Identifier || key.kind == Tok::String)
        n->names.push_back(key.text);
      else if (key.kind == Tok::Number)
        n->names.push_back(key.text);
      else
        fail(key.pos, "Property name expected in object literal, found " + describe(key));
      next();
      expect(":");
      n->kids.push_back(assignment());
      if (!accept(",")) break;
    }
    expect("}");
    return fin(std::move(n));
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
  const std::string& file_;
  const ParseOptions& opt_;
  Diagnostics& d_;
  int includeDepth_;
  int depth_ = 0;
  int errors_ = 0;
};

}  // namespace

Program Parse(const std::string& text, const std::string& file, const ParseOptions& options,
              Diagnostics& diagnostics) {
  Program program;
  program.file = file;
  std::vector<Token> tokens = Tokenize(text, file, diagnostics);
  Parser parser(std::move(tokens), file, options, diagnostics, 0);
  try {
    parser.parseProgram(program.statements);
  } catch (const TooManyErrors&) {
    diagnostics.error(file, SourcePos{}, "Too many errors; the rest of the file was not checked");
  }
  return program;
}

}  // namespace cobbald
