/*
 * Parse runs a Parser over a whole file, and StatementReader runs one over caller-chosen parts of
 * a file, one top-level statement per call. Errors go through error, which counts them and throws
 * TooManyErrors at the per-file limit; fail also throws ParseError, which statementInto catches
 * before recover skips to the next statement boundary. An #include is parsed by a nested Parser
 * that appends to the same output vector and shares the error count, nesting depth and arenas. Its
 * statements then have the included file's path stamped on them. The tables of reserved words,
 * binary precedences and assignment operators live here too.
 */
#include "compiler/src/parser.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "compiler/src/parser_impl.h"

namespace cobbald {

namespace {

// Sorted, for a binary search.
constexpr std::string_view kReserved[] = {
    "break",      "case",      "catch",   "class", "continue", "default", "delete",     "do",     "else",
    "extends",    "false",     "finally", "for",   "function", "if",      "implements", "import", "in",
    "instanceof", "interface", "new",     "null",  "return",   "super",   "switch",     "this",   "throw",
    "true",       "try",       "typeof",  "var",   "void",     "while",   "with"};
// Keeps IsReserved's binary search valid: a word added out of order fails the build.
static_assert(std::is_sorted(std::begin(kReserved), std::end(kReserved)));

// Binds operator text to a level; a higher level binds tighter, and BinaryPrecedence answers 0 for
// text not in the table.
struct Precedence {
  std::string_view op;
  int precedence;
};

// clang-format off
constexpr Precedence kPrecedences[] = {
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5},
    {"==", 6}, {"!=", 6}, {"===", 6}, {"!==", 6},
    {"<", 7}, {">", 7}, {"<=", 7}, {">=", 7}, {"instanceof", 7},
    {"<<", 8}, {">>", 8}, {">>>", 8},
    {"+", 9}, {"-", 9},
    {"*", 10}, {"/", 10}, {"%", 10},
    // the ActionScript 1 word operators and <>
    {"or", 1}, {"and", 2}, {"<>", 6}, {"eq", 6}, {"ne", 6}, {"lt", 7}, {"gt", 7}, {"le", 7}, {"ge", 7},
    {"add", 9}};
// clang-format on

constexpr std::string_view kAssignOps[] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};

}  // namespace

// Exact and case-sensitive: "Var" is not reserved.
bool IsReserved(std::string_view word) {
  return std::binary_search(std::begin(kReserved), std::end(kReserved), word);
}

// Example: "+" passes the filter and finds 9; "," is one character not in the list and returns 0
// at once; "instanceof" is the longest entry at 10 characters, so longer text cannot match.
int BinaryPrecedence(std::string_view op) {
  // Asked after every operand, mostly of ',', ')' and ';': those leave at the first test.
  if (op.empty() || op.size() > 10 ||
      (op.size() == 1 && std::string_view("|^&<>+-*/%").find(op[0]) == std::string_view::npos))
    return 0;
  // Size and first character are compared before the full text, so most entries are rejected
  // cheaply.
  for (const Precedence& p : kPrecedences)
    if (p.op.size() == op.size() && p.op[0] == op[0] && p.op == op) return p.precedence;
  return 0;
}

// Example: "<=" ends in '=' but is not in kAssignOps, so it is false; ">>>=" is found and is true.
bool IsAssignOp(std::string_view op) {
  // Every assignment operator ends in '=' and none is a comparison.
  if (op.empty() || op.back() != '=') return false;
  for (std::string_view a : kAssignOps)
    if (a == op) return true;
  return false;
}

void MarkFile(Node* n, const std::string& path) {
  // A node that already has a file is skipped with its subtree, so statements of a nested include
  // keep the innermost path: the inner includeInto marks them first.
  if (!n || !n->file.empty()) return;
  n->file = path;
  for (NodePtr& k : n->kids) MarkFile(k.get(), path);
  // Function bodies hang off fn, not kids, so they need their own descent.
  if (n->fn) MarkFile(n->fn->body.get(), path);
}

void Parser::parseProgram(std::vector<NodePtr>& out) {
  while (!at(Tok::End)) parseTopLevel(out);
}

void Parser::parseTopLevel(std::vector<NodePtr>& out) {
  // A '}' with no open block is reported here and consumed, so the top-level loop moves past it.
  if (isPunct("}")) {
    error(peek().pos, "Unexpected '}'");
    next();
    return;
  }
  statementInto(out, true);
}

void Parser::fail(SourcePos pos, const std::string& text) {
  error(pos, text);
  throw ParseError{};
}

void Parser::error(SourcePos pos, const std::string& text) {
  // error does not unwind: parsing goes on. TooManyErrors is not a ParseError, so it passes every
  // statement-level catch up to Parse or StatementReader::next.
  d_.error(file_, pos, text);
  if (++errors_ >= kMaxErrorsPerFile) throw TooManyErrors{};
}

std::string Parser::describe(const Token& t) const {
  switch (t.kind) {
    case Tok::End:
      return "end of file";
    // A string token is named by its kind, not its content.
    case Tok::String:
      return "string";
    default: {
      std::string quoted(1, '\'');
      quoted += t.text;
      quoted += '\'';
      return quoted;
    }
  }
}

void Parser::expect(const char* p) {
  if (!accept(p)) fail(peek().pos, std::string("'") + p + "' expected, found " + describe(peek()));
}

std::string Parser::identifier(const char* what) {
  // Reserved words are refused here even though they lex as identifiers.
  if (!at(Tok::Identifier) || IsReserved(peek().text))
    fail(peek().pos, std::string(what) + " expected, found " + describe(peek()));
  return std::string(next().text);
}

// Statement end: ';', or a line break, '}' or end of file before the next token.
void Parser::endStatement() {
  if (accept(";")) return;
  // The ';' may be left out before '}', end of file or a line break; those tokens are not
  // consumed.
  if (isPunct("}") || at(Tok::End) || peek().newlineBefore) return;
  fail(peek().pos, "';' expected, found " + describe(peek()));
}

// Seals an expression node: its height from its children, refused past the nesting limit.
NodePtr Parser::fin(NodePtr n) {
  int depth = 0;
  // Null kids are skipped. Example: a node whose kids have depths 1 and 3 gets depth 4.
  for (const NodePtr& k : n->kids)
    if (k) depth = std::max(depth, k->depth);
  n->depth = depth + 1;
  if (n->depth > kMaxNestingDepth) fail(n->pos, "Expression is too complex (nested too deeply)");
  return n;
}

// ---- statements ----

// Parses one statement into out, recovering from errors. #include splices statements.
void Parser::statementInto(std::vector<NodePtr>& out, bool topLevel) {
  // recover uses this index to tell whether the failing statement consumed any token.
  std::size_t start = i_;
  try {
    // Handled before statement so the included statements are spliced flat into out, not wrapped
    // in one node.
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

void Parser::recover(std::size_t start) {
  // When nothing was consumed, one token is skipped so a token that starts no statement cannot
  // loop forever.
  if (i_ == start) next();
  int depth = 0;
  while (!at(Tok::End)) {
    if (isPunct("{")) ++depth;
    // A '}' at depth 0 belongs to the enclosing block and is left for block() or classDecl to
    // close on. A '}' that closes a '{' met during recovery is consumed and ends recovery.
    // Example: failing at ')' in "foo ) { a; } b", depth goes to 1, the inner ';' is passed over,
    // the '}' is consumed, and "b" starts the next statement.
    if (isPunct("}")) {
      if (depth == 0) return;
      --depth;
      next();
      if (depth == 0) return;
      continue;
    }
    // The ';' ending the broken statement is consumed.
    if (isPunct(";") && depth == 0) {
      next();
      return;
    }
    next();
  }
}

void Parser::includeInto(std::vector<NodePtr>& out) {
  // The Include token's text is the path.
  const Token& t = next();
  if (includeDepth_ >= kMaxIncludeDepth) fail(t.pos, "#include is nested too deeply");
  const std::string path(t.text);
  // With no loader, every #include is reported as not found.
  std::optional<IncludedFile> file = opt_.include ? opt_.include(path, file_) : std::nullopt;
  if (!file) fail(t.pos, "Error opening include file " + path + ": file not found.");
  TokenList tokens = Tokenize(file->text, file->path, d_);
  ParseOptions options = opt_;
  Parser inner(std::move(tokens), file->path, options, d_, includeDepth_ + 1, arena_, bodyArena_);
  // The count is carried in and back out, so the per-file limit covers a file with all its
  // includes.
  inner.errors_ = errors_;
  inner.depth_ = depth_;  // an included file's nesting adds to that of the place it is included at
  // Only the statements appended by the inner parser are marked.
  std::size_t first = out.size();
  inner.parseProgram(out);
  errors_ = inner.errors_;
  for (std::size_t k = first; k < out.size(); ++k) MarkFile(out[k].get(), file->path);
}

NodePtr Parser::block() {
  SourcePos open = peek().pos;
  expect("{");
  NodePtr b = node(NodeKind::Block, open);
  // '{' was consumed by expect, so an unclosed block is reported at that opening position.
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

NodePtr Parser::statement(bool topLevel) {
  const Token& t = peek();
  // Statement nesting shares depth_ with expressions, so deep blocks and deep expressions count
  // against one limit.
  DepthGuard guard(*this, t.pos);
  if (t.kind == Tok::Punct) {
    if (t.text == "{") return block();
    if (t.text == ";") {
      next();
      return nullptr;  // an empty statement leaves nothing in the tree
    }
  }
  if (t.kind == Tok::Identifier) {
    const std::string_view w = t.text;
    if (w == "var") return varStatement();
    // Only "function name" is a declaration; "function(" falls through to the expression path.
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
    // tellTarget and ifFrameLoaded act as keywords only before '('; otherwise they are ordinary
    // names.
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
  // In a class file, any top-level statement other than import or a class is refused before being
  // parsed as an expression.
  if (opt_.classFile && topLevel)
    fail(t.pos, "A class file may hold only imports and one class or interface");
  NodePtr n = node(NodeKind::ExprStmt, t.pos);
  n->kids.push_back(expression());
  endStatement();
  return n;
}

Program Parse(const std::string& text, const std::string& file, const ParseOptions& options,
              Diagnostics& diagnostics) {
  Program program;
  program.file = file;
  TokenList tokens = Tokenize(text, file, diagnostics);
  // With arena set, all nodes come from program.arena. With only bodyArena set, arena_ is null
  // (the heap) and only bodies use the arena. With neither, both are null, so bodies come from the
  // heap too.
  if (options.arena || options.bodyArena) program.arena = std::make_unique<NodeArena>();
  Parser parser(std::move(tokens), file, options, diagnostics, 0,
                options.arena ? program.arena.get() : nullptr, program.arena.get());
  try {
    parser.parseProgram(program.statements);
  } catch (const TooManyErrors&) {
    diagnostics.error(file, SourcePos{}, "Too many errors; the rest of the file was not checked");
  }
  return program;
}

// text_ is a reference, so the text must outlive the reader. The arena is always made here, so
// every part's nodes live as long as the reader.
StatementReader::StatementReader(const std::string& text, const std::string& file,
                                 const ParseOptions& options, Diagnostics& diagnostics)
    : text_(text), file_(file), options_(options), d_(diagnostics) {
  program_.file = file;
  program_.arena = std::make_unique<NodeArena>();
}

void StatementReader::lex(std::size_t begin, std::size_t end) {
  // A new Parser is made for each part, so its error count and depth start again at zero. Earlier
  // statements stay in program_.
  parser_ = std::make_unique<Parser>(Tokenize(text_, begin, end, file_, d_), file_, options_, d_, 0,
                                     program_.arena.get(), program_.arena.get());
}

StatementReader::~StatementReader() = default;

const std::vector<Token>& StatementReader::tokens() const {
  // Before the first lex, callers see a list holding one default Token rather than an empty one.
  static const std::vector<Token> kNone{Token{}};
  return parser_ ? parser_->tokens().tokens : kNone;
}

std::size_t StatementReader::position() const {
  return parser_ ? parser_->position() : 0;
}

void StatementReader::seek(std::size_t tokenIndex) {
  if (parser_) parser_->seek(tokenIndex);
}

bool StatementReader::atEnd() const {
  // True before lex: there is nothing to read.
  return !parser_ || parser_->atEnd();
}

bool StatementReader::next(std::vector<Node*>& out) {
  // Before lex this reports success and appends nothing.
  if (!parser_) return true;
  std::vector<NodePtr>& all = program_.statements;
  const std::size_t first = all.size();
  bool ok = true;
  try {
    parser_->parseTopLevel(all);
  } catch (const TooManyErrors&) {
    d_.error(file_, SourcePos{}, "Too many errors; the rest of the file was not checked");
    ok = false;
  }
  // Pointers to every statement added this call, spliced #include statements included, with
  // program_ keeping ownership.
  for (std::size_t k = first; k < all.size(); ++k) out.push_back(all[k].get());
  return ok;
}

}  // namespace cobbald
