#pragma once
// Walks the syntax tree and writes AVM1 instructions into code blocks. Only this stage knows how
// statements and expressions become actions; the assembler turns its blocks into bytes.
#include <functional>
#include <string>
#include <vector>

#include "compiler/src/assembler.h"
#include "compiler/src/ast.h"
#include "compiler/src/classes.h"
#include "compiler/src/diagnostics.h"

namespace cobbald {

// Scene and label look-ups for gotos (the editor's call-backs, bound to its movie).
struct SceneLookup {
  std::function<int(const std::string&)> sceneByName;      // 1-based first frame, -1 when missing
  std::function<int(int)> sceneByNumber;                   // first frame after n scenes, -1 when none
  std::function<int(int, const std::string&)> frameLabel;  // frame of a label in a scene, -1
  int currentScene = 1;
};

struct EmitSettings {
  int swfVersion = 8;
  bool useRegisters() const { return swfVersion >= 7; }
};

// "a.b.C" for a chain of names, "" for anything else.
std::string DottedName(const Node* n);

class Emitter {
 public:
  Emitter(ClassEnv& classes, Diagnostics& diagnostics, const EmitSettings& settings,
          const SceneLookup& scenes, std::string file);
  ~Emitter();

  ImportScope& scope() { return scope_; }

  // A frame script or an event handler body: declarations hoisted, then the statements.
  void emitTopLevel(const std::vector<Node*>& statements, CodeBlock& out);

  // The same, one statement at a time, each into a block of its own: the caller reuses the blocks
  // of statements it emitted before and assembles the blocks together as one list. The top level
  // opens with the statements at hand (their declarations and imports) and the names declared by
  // the statements not at hand; then the function declarations are hoisted, then the statements.
  void openTopLevel(const std::vector<Node*>& statements, const std::vector<std::string>& otherDeclared);
  void emitHoisted(CodeBlock& out);
  void emitTopStatement(Node* statement, CodeBlock& out);
  void closeTopLevel();
  // True while the top level is as it was opened between statements (no typed variable, no exit
  // code taken): then a statement's code depends only on its text and topLevelNames().
  bool topLevelPristine() const;
  // What every statement's code depends on beyond its own text: the top level's declared names
  // and the file's imports.
  std::string topLevelNames() const;

  // A class member function as a function literal pushed on the stack (DefineFunction(2) "").
  // cls is the class it belongs to; isConstructor inserts super() when the class extends another
  // and the body calls none.
  void emitMethod(Node& function, CodeBlock& out, ClassInfo& cls, bool isStatic, bool isConstructor);

  // An expression evaluated at top level in a class's init actions (field initialisers).
  void emitClassExpression(Node& expression, CodeBlock& out, ClassInfo& cls);

  // Pushes the value of a class by full name (a.b.C): its package objects, then the class.
  static void EmitClassPath(CodeBlock& code, const std::string& fullName);

  // Checks a type annotation: known builtin or loadable class.
  bool checkTypeName(const std::string& type, SourcePos pos);

 private:
  struct Impl;
  Impl* impl_;
  ImportScope scope_;
};

}  // namespace cobbald
