#pragma once
// The syntax tree the parser builds and the emitter walks. One node type; the meaning of its
// children depends on the kind (listed beside each kind).
#include <memory>
#include <string>
#include <vector>

#include "compiler/src/diagnostics.h"

namespace cobbald {

enum class NodeKind {
  // expressions
  Number,  // number
  String,  // text
  True,
  False,
  Null,
  Undefined,
  Identifier,  // text
  This,
  Super,
  Member,       // kids: object; text = name; flag = added by the compiler (not checked)
  Index,        // kids: object, key
  Call,         // kids: callee, args...
  New,          // kids: callee, args...
  Unary,        // text = op ("-", "+", "!", "~", "typeof", "void", "delete"); kids: operand
  Update,       // text = "++"/"--"; flag = prefix; kids: target
  Binary,       // text = op; kids: left, right
  Logical,      // text = "&&"/"||"; kids: left, right
  Conditional,  // kids: test, then, else
  Assign,       // text = "=" or "+=", ...; kids: target, value
  Sequence,     // kids: expressions
  ArrayLit,     // kids: elements
  ObjectLit,    // names[i] = key of kids[i]
  Function,     // function literal or declaration; see FunctionData
  // statements
  Var,       // names/types; kids: initialisers (nullptr when none)
  ExprStmt,  // kids: expression
  Block,     // kids: statements
  If,        // kids: test, then, else (nullptr)
  While,     // kids: test, body
  DoWhile,   // kids: body, test
  For,       // kids: init (nullptr), test (nullptr), update (nullptr), body
  ForIn,     // flag = declares var; text = name when a plain name; kids: target (nullptr), object, body
  Return,    // kids: value (nullptr); flag = added by the compiler (not checked)
  Break,
  Continue,
  Switch,         // kids: discriminant, cases...
  Case,           // kids: test (nullptr for default), statements...
  Throw,          // kids: value
  Try,            // kids: block, catches..., finally (nullptr) ; catches are Catch nodes
  Catch,          // text = name; type; kids: block
  With,           // kids: object, body
  TellTarget,     // kids: target, body
  IfFrameLoaded,  // kids: frame, body[, scene]
  Empty,
  Import,     // text = dotted name (may end with ".*")
  Class,      // see ClassData
  OnHandler,  // button/clip on(...): names = events; kids: body
  ClipEvent,  // onClipEvent(...): names = events; kids: body
};

struct Node;
// Deletes a node made on the heap; a node made in an arena is only destroyed (its arena releases the
// memory, all at once).
struct NodeDelete {
  void operator()(Node* n) const;
};
using NodePtr = std::unique_ptr<Node, NodeDelete>;

struct FunctionData {
  std::string name;
  std::vector<std::string> params;
  std::vector<std::string> paramTypes;
  std::vector<SourcePos> paramPos;
  std::string returnType;
  NodePtr body;  // Block; nullptr for interface/intrinsic declarations
  bool isStatement = false;
  // Filled by the emitter's scope analysis.
  bool usesThis = false, usesArguments = false, usesSuper = false;
  bool hasWith = false, hasEval = false, hasNested = false;
};

struct ClassMember {
  enum Kind { Variable, Method, Getter, Setter } kind = Variable;
  std::string name;
  std::string type;
  bool isStatic = false;
  bool isPrivate = false;
  SourcePos pos;
  NodePtr init;      // Variable initialiser
  NodePtr function;  // Function node for methods and accessors
};

struct ClassData {
  std::string name;  // as written (may be dotted)
  std::string superName;
  std::vector<std::string> interfaces;
  bool isInterface = false, isIntrinsic = false, isDynamic = false;
  std::vector<ClassMember> members;
};

struct Node {
  NodeKind kind;
  SourcePos pos;
  std::string text;
  std::string type;
  double number = 0;
  bool flag = false;
  bool inArena = false;
  int depth = 1;  // height of the subtree, kept below kMaxNestingDepth
  std::vector<NodePtr> kids;
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<SourcePos> namePos;
  std::unique_ptr<FunctionData> fn;
  std::unique_ptr<ClassData> cls;
  std::string file;  // set on statements that come from an #include

  Node(NodeKind k, SourcePos p) : kind(k), pos(p) {}
  Node* kid(std::size_t i) const { return i < kids.size() ? kids[i].get() : nullptr; }
};

inline void NodeDelete::operator()(Node* n) const {
  if (n->inArena)
    n->~Node();
  else
    delete n;
}

// The nodes of one parsed file, carved from large blocks instead of one heap block each and
// released together when the arena goes. Every node made in it must be gone by then.
class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();
  NodePtr make(NodeKind kind, SourcePos pos);

 private:
  static constexpr std::size_t kBlockNodes = 128;
  std::vector<Node*> blocks_;  // each holds kBlockNodes nodes' room
  std::size_t used_ = kBlockNodes;
};

// A node from the arena, or from the heap without one.
inline NodePtr MakeNode(NodeKind kind, SourcePos pos, NodeArena* arena = nullptr) {
  return arena ? arena->make(kind, pos) : NodePtr(new Node(kind, pos));
}

// A parsed file: its statements (a class file holds imports and one Class node). A program parsed
// into an arena owns it; the statements go before the arena, also when a program is assigned.
struct Program {
  std::unique_ptr<NodeArena> arena;
  std::string file;
  std::vector<NodePtr> statements;

  Program() = default;
  Program(Program&& other) noexcept = default;
  Program& operator=(Program&& other) noexcept {
    statements = std::move(other.statements);
    file = std::move(other.file);
    arena = std::move(other.arena);
    return *this;
  }
};

}  // namespace cobbald
