#pragma once
// The parser's class, shared by its source files: the driver, statement recovery and #include
// (parser.cpp), statements (parser_statements.cpp), class bodies (parser_classes.cpp) and
// expressions (parser_expressions.cpp).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/src/limits.h"
#include "compiler/src/parser.h"

namespace cobbald {

struct ParseError {};  // unwinds to the statement level after the error has been reported
struct TooManyErrors {};

// True for the words that cannot name a variable, a function or a parameter.
bool IsReserved(std::string_view word);
// Precedence of a binary operator (0 when the text is none).
int BinaryPrecedence(std::string_view op);
bool IsAssignOp(std::string_view op);
// Every statement and function of an included file keeps that file's name for messages.
void MarkFile(Node* n, const std::string& path);

class Parser {
 public:
  // Nodes come from arena (nullptr: the heap); those of method bodies and field initialisers from
  // bodyArena.
  Parser(TokenList tokens, const std::string& file, const ParseOptions& options, Diagnostics& d,
         int includeDepth, NodeArena* arena, NodeArena* bodyArena)
      : t_(std::move(tokens)),
        file_(file),
        opt_(options),
        d_(d),
        includeDepth_(includeDepth),
        arena_(arena),
        bodyArena_(bodyArena) {}

  void parseProgram(std::vector<NodePtr>& out);
  // One top-level statement (an #include: all of its statements).
  void parseTopLevel(std::vector<NodePtr>& out);

  const TokenList& tokens() const { return t_; }
  std::size_t position() const { return i_; }
  void seek(std::size_t tokenIndex) { i_ = std::min(tokenIndex, t_.tokens.size() - 1); }
  bool atEnd() const { return at(Tok::End); }

 private:
  // ---- token access ----
  const Token& peek(int ahead = 0) const {
    std::size_t i = std::min(i_ + ahead, t_.tokens.size() - 1);
    return t_.tokens[i];
  }

  bool at(Tok kind) const { return peek().kind == kind; }

  bool isPunct(const char* p, int ahead = 0) const {
    return peek(ahead).kind == Tok::Punct && peek(ahead).text == p;
  }

  bool isWord(const char* w, int ahead = 0) const {
    return peek(ahead).kind == Tok::Identifier && peek(ahead).text == w;
  }

  const Token& next() {
    const Token& t = t_.tokens[i_];
    if (i_ + 1 < t_.tokens.size()) ++i_;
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

  [[noreturn]] void fail(SourcePos pos, const std::string& text);

  void error(SourcePos pos, const std::string& text);

  std::string describe(const Token& t) const;

  void expect(const char* p);

  std::string identifier(const char* what = "identifier");

  // Statement end: ';', or a line break, '}' or end of file before the next token.
  void endStatement();

  NodePtr node(NodeKind kind, SourcePos pos) { return MakeNode(kind, pos, arena_); }

  // Seals an expression node: its height from its children, refused past the nesting limit.
  NodePtr fin(NodePtr n);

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
  void statementInto(std::vector<NodePtr>& out, bool topLevel);

  void recover(std::size_t start);

  void includeInto(std::vector<NodePtr>& out);

  NodePtr block();

  NodePtr statement(bool topLevel);

  std::string typeName();

  NodePtr varStatement(bool needEnd = true);

  NodePtr function(bool statement);

  void parameters(FunctionData& fn);

  NodePtr functionDecl() { return function(true); }

  NodePtr parenthesized();

  NodePtr ifStatement();

  NodePtr whileStatement();

  NodePtr doStatement();

  NodePtr forStatement();

  NodePtr returnStatement();

  NodePtr switchStatement();

  NodePtr tryStatement();

  NodePtr withLike(NodeKind kind);

  // ifFrameLoaded(frame) or ifFrameLoaded(scene, frame): kids are frame, body[, scene].
  NodePtr ifFrameLoaded();

  NodePtr importStatement();

  NodePtr handler(bool clipEvent);

  NodePtr classDecl();

  void member(ClassData& c);

  // ---- expressions ----

  NodePtr expression();

  // Continues an expression whose leftmost unary part was parsed already (for..in look-ahead).
  NodePtr expressionRest(NodePtr left);

  NodePtr assignment();

  NodePtr assignmentFrom(NodePtr left);

  std::string_view binaryOp() const;

  NodePtr binaryFrom(NodePtr left, int minPrec);

  NodePtr unaryOrPostfix();

  void checkTarget(const Node& target, SourcePos pos);

  // Parses a parenthesised argument list, appending the arguments to out.
  void arguments(std::vector<NodePtr>& out);

  NodePtr postfix(NodePtr e, bool allowCalls = true);

  NodePtr primary();

  NodePtr newExpression();

  NodePtr arrayLiteral();

  NodePtr objectLiteral();

  TokenList t_;

  std::size_t i_ = 0;

  const std::string& file_;

  const ParseOptions& opt_;

  Diagnostics& d_;

  int includeDepth_;

  NodeArena* arena_;

  NodeArena* bodyArena_;

  // Makes the nodes of a body come from the body arena while it lives.
  struct BodyNodes {
    Parser& p;
    NodeArena* saved;
    explicit BodyNodes(Parser& parser) : p(parser), saved(parser.arena_) { p.arena_ = p.bodyArena_; }
    ~BodyNodes() { p.arena_ = saved; }
  };

  int depth_ = 0;

  int errors_ = 0;
};

}  // namespace cobbald
