#pragma once
// The emitter's inner state and operations, shared by its source files: scope and names
// (emitter_scope.cpp), statements (emitter_statements.cpp), expressions
// (emitter_expressions.cpp) and the global functions that compile to actions
// (emitter_globals.cpp).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/src/emitter.h"
#include "compiler/src/limits.h"

namespace cobbald {

struct CompileAbort {};  // an error inside an expression: give up on the statement

struct Loop {
  Label breakLabel;
  Label continueLabel;
  bool isForIn = false;
  bool isSwitch = false;
};

// A jump out of a With or Try body cannot go straight to its target (a player ends the region
// there), so it records an exit code, jumps to the region's end and is dispatched from there.
struct RegionExit {
  int code = 0;
  Label target;
  std::size_t loopIndex = 0;
};

struct Region {
  Label after;
  std::size_t loopCount = 0;  // loops open outside the region
  std::vector<RegionExit> exits;
};

// The global register that carries exit codes outside DefineFunction2; temporaries use 0 to 2.
constexpr int kGlobalExitRegister = 3;

// One function being emitted (or the top level).
struct FnState {
  FnState* parent = nullptr;
  FunctionData* data = nullptr;
  bool topLevel = false;
  bool registers = false;  // DefineFunction2
  std::map<std::string, int> regs;
  std::set<std::string> names;  // every local declared here (registers or not)
  std::map<std::string, std::string> types;
  int nextReg = 1;
  int maxReg = 0;
  int thisReg = 0, argumentsReg = 0, superReg = 0;
  std::vector<int> freeTemps;
  int globalTemps = 0;  // top level / DefineFunction: temps taken from global registers 0 to 2
  std::vector<Loop> loops;
  std::vector<Region> regions;  // With and Try bodies being emitted, innermost last
  int exitRegister = -1;
  int nextExitCode = 1;
  ClassInfo* cls = nullptr;
  bool isStatic = false;
  bool inClass = false;  // a method or a function nested in one
};

// Scope facts of one function body (not looking into nested functions, except for names).
struct Analysis {
  std::set<std::string> declared;
  std::vector<std::string> declaredOrder;  // the same names in source order
  void declare(const std::string& name) {
    if (declared.insert(name).second) declaredOrder.push_back(name);
  }
  std::set<std::string> catchNames;
  std::set<std::string> nestedNames;
  bool collectNested = true;  // the top level keeps no registers and needs no nested names
  std::vector<Node*> functionDecls;
  bool usesThis = false, usesArguments = false, usesSuper = false, hasWith = false, hasEval = false;
  bool callsSuper = false;
};

void CollectNested(Node* n, std::set<std::string>& names);
void Analyze(Node* n, Analysis& a, bool statementLevel);
Op BinaryOp(const std::string& op);
int PropertyIndex(const std::string& name);
bool IsPrimitiveType(const std::string& t);

struct Emitter::Impl {
  // Messages name the file a node came from (#include) while it is being emitted.
  // Most nodes name no file of their own: they leave the name alone, with nothing copied.
  struct FileScope {
    Impl& impl;
    std::optional<std::string> saved;
    FileScope(Impl& i, const std::string& file) : impl(i) {
      if (file.empty()) return;
      saved = std::exchange(impl.file, file);
    }
    ~FileScope() {
      if (saved) impl.file = std::move(*saved);
    }
  };

  Impl(Emitter& owner, ClassEnv& classes, Diagnostics& d, const EmitSettings& settings,
       const SceneLookup& scenes, std::string file)
      : self(owner), classes(classes), d(d), settings(settings), scenes(scenes), file(std::move(file)) {}

  Emitter& self;

  ClassEnv& classes;

  Diagnostics& d;

  EmitSettings settings;

  const SceneLookup& scenes;

  std::string file;

  FnState* fn = nullptr;

  FnState top;                 // the top level of a frame script or handler while it is emitted
  std::vector<Node*> hoisted;  // its function declarations
  std::size_t topNames = 0;    // names it was opened with

  CodeBlock* code = nullptr;

  int depth = 0;

  bool inMemberChain = false;  // evaluating the object of a member expression

  // ---- errors ----
  [[noreturn]] void fail(SourcePos pos, const std::string& text);

  // A type as written, made a full class name where it names a class.
  std::string fullType(const std::string& type);

  void requireType(const std::string& type, SourcePos pos);

  // ---- registers ----
  int allocTemp(SourcePos pos);

  void freeTemp(int r);

  // ---- names ----
  enum class RefKind { Register, Named, ThisMember, StaticMember, ClassPath, Global };

  struct Ref {
    RefKind kind = RefKind::Global;
    int reg = 0;
    std::string name;
    std::string owner;  // class of a static member; full name for ClassPath
  };

  bool declaredInChain(const std::string& name) const;

  // The class (this or an ancestor) that declares a member; "" when none.
  std::string memberOwner(ClassInfo* cls, const std::string& name, bool isStatic);
  // True when the name, as the head of a dotted path, is a local, a register or a member of the
  // class being compiled: then it is that value, never a package.
  bool namesValue(const std::string& name);

  Ref resolve(const std::string& name);

  void pushThis();

  void pushSuper(SourcePos pos);

  void getRef(const Ref& r);

  // ---- types ----
  std::string inferType(Node* n);

  bool isSubtype(const std::string& sub, const std::string& super);

  void checkAssignable(const std::string& declared, Node* value, SourcePos pos, const char* what);

  // ---- members of typed values ----

  // The class of a value whose type the compiler knows: a typed variable or this in a method.
  std::string staticClassOf(Node* object);

  // Finds a member in a class, its ancestors and (for interfaces) the interfaces it extends.
  // Sets known to false when part of the hierarchy is not declared in files (player classes,
  // dynamic classes): then any name is accepted.
  const ClassMember* findMember(const std::string& full, const std::string& name, bool& known,
                                std::string& owner);

  // Checks member on a value of known class; with call, also the argument types.
  void checkMember(Node* member, bool isCall, Node* call = nullptr);
  void checkArguments(const FunctionData& f, const std::string& owner, Node* call);
  void checkConstructorArguments(const std::string& full, Node* newNode);

  // ---- functions ----
  void emitFunction(Node& n, bool asStatement, ClassInfo* cls = nullptr, bool isStatic = false,
                    bool isConstructor = false);

  // ---- statements ----
  void statements(const std::vector<NodePtr>& list);

  void statement(Node* n);

  void statementBody(Node* n);

  void varStatement(Node* n);

  // Branches to target when the condition is false.
  void branchIfFalse(Node* cond, Label target, SourcePos pos);

  void ifStatement(Node* n);

  void loopBody(Node* body, Label breakLabel, Label continueLabel, bool isForIn = false);

  void whileStatement(Node* n);

  void doStatement(Node* n);

  void forStatement(Node* n);

  void drainForIn(SourcePos pos);

  void forInStatement(Node* n);

  void assignFromRegister(Node* target, int reg);

  void returnStatement(Node* n);

  void breakStatement(Node* n);

  int exitRegister(SourcePos pos);

  // Jumps to a loop's label, through the ends of the regions opened inside that loop.
  void leaveTo(Label target, std::size_t loopIndex, SourcePos pos);

  void openRegion(Label after);

  // Called with the region's end label bound: sends recorded exits on to their targets.
  void closeRegion(SourcePos pos);

  void switchStatement(Node* n);

  void bindCatch(const std::string& name, int fromReg);

  void tryStatement(Node* n);

  void pushTypeValue(const std::string& type, SourcePos pos);

  // ---- expressions ----
  struct ExprGuard {
    Impl& impl;
    ExprGuard(Impl& i, SourcePos pos) : impl(i) {
      if (++impl.depth > kMaxNestingDepth * 2) {
        --impl.depth;
        impl.fail(pos, "Expression is too complex (nested too deeply)");
      }
    }
    ~ExprGuard() { --impl.depth; }
  };

  // Evaluates for effect only.
  void discard(Node* n);

  bool isSimple(Node* n);

  void expression(Node* n);

  void identifier(Node* n);

  void unary(Node* n);

  void binary(Node* n);

  Op compoundOp(const std::string& op);

  // The object and key of a member target, evaluated once: returns how to push them again.
  struct Place {
    bool isIndex = false;
    int objReg = -1, keyReg = -1;
    Node* obj = nullptr;
    Node* key = nullptr;
    std::string name;
    bool superObj = false;
  };

  Place place(Node* target);

  // Pushes object and key; the first time stores complex parts in registers when again is set.
  void pushPlace(Place& p, bool first, bool again);

  void releasePlace(Place& p);

  // Stores the value on top of the stack into target; with wantValue it stays on the stack.
  // Emits: [target prefix] value [op] set.
  void assign(Node* n, bool wantValue);

  void setWithValue(Op setter, bool wantValue, SourcePos pos);

  void update(Node* n, bool wantValue);

  void pushArgs(Node* call, std::size_t first);

  void call(Node* n, bool wantValue);

  void newExpression(Node* n);

  // a.b.C written in full (possibly followed by members): loads the class so that it is
  // compiled and handed back.
  void resolveDotted(Node* member);

  // ---- global functions that are actions ----
  bool constString(Node* n, std::string& out);

  bool constNumber(Node* n, double& out);

  void needArgs(Node* n, std::size_t min, std::size_t max, const std::string& name);

  void emitGoto(Node* n, bool play);

  // The frame of (scene, frame) through the editor's look-ups; with emitGoto, goes there.
  void pushSceneFrame(Node* scene, Node* frame, SourcePos pos, bool emitGoto = false, bool play = false);

  void sceneStep(Node* n, bool forward);

  void getUrl2(Node* url, Node* target, Node* method, std::uint8_t flags);

  void levelTarget(Node* level);

  // Returns false when the name is not a global function that compiles to actions.
  bool globalFunction(Node* n, const std::string& name, bool wantValue);

  void propertyIndex(Node* p);
};

}  // namespace cobbald
