#pragma once
// What the compiler knows about one class or interface, and the view of the class table the
// emitter uses to resolve names.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compiler/src/ast.h"
#include "compiler/swf_compiler.h"

namespace cobbald {

// Names a file can see: its package, its imports.
struct ImportScope {
  std::string package;                         // "" for frame scripts and top-level classes
  std::map<std::string, std::string> imports;  // short name -> full name
  std::vector<std::string> wildcards;          // packages imported with ".*"
  std::string file;                            // for class-file look-ups relative to it
};

struct ClassInfo {
  enum class State { Loading, Declared, Compiling, Done, Failed };

  std::string fullName;
  std::string file;
  bool builtin = false;  // a player class declared by the compiler itself (no file, no code)
  std::unique_ptr<Program> program;
  Node* node = nullptr;  // the Class node inside program
  ClassData* data = nullptr;
  ImportScope scope;
  std::string superName;                      // full name, "" when none
  std::vector<std::string> interfaces;        // full names
  std::set<std::string> builtinMembers;       // instance members of a builtin class
  std::vector<std::string> initDependencies;  // classes its field initialisers use
  std::set<std::string> uses;                 // every class resolved while loading or compiling it
  State state = State::Loading;
  InfsMgr infos;
  std::vector<std::uint8_t> code;
  bool isInterface() const { return data && data->isInterface; }
  bool isIntrinsic() const { return builtin || (data && data->isIntrinsic); }
  bool isDynamic() const { return builtin || (data && data->isDynamic); }
  // The member declared by this class itself, or nullptr.
  const ClassMember* ownMember(const std::string& name, bool isStatic) const;
};

class ClassEnv {
 public:
  virtual ~ClassEnv() = default;
  // The full name of a class as written in a file with this scope, loading it when needed;
  // "" when no such class exists.
  virtual std::string resolveClass(const std::string& name, const ImportScope& scope) = 0;
  // A class resolved before; nullptr when unknown.
  virtual ClassInfo* classInfo(const std::string& fullName) = 0;
};

// True for the player's own classes the compiler knows without a file.
bool IsBuiltinClass(const std::string& name);
// Instance members of a builtin class (empty when not listed).
const std::set<std::string>& BuiltinMembers(const std::string& name);

}  // namespace cobbald
