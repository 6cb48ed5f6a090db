#pragma once
// The state of one SWFCompiler: settings, the editor's call-backs and the class table. Compiles
// scripts (frame actions, button and clip handlers) and the classes they use.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compiler/src/classes.h"
#include "compiler/src/emitter.h"
#include "compiler/swf_compiler.h"

namespace cobbald {

struct Callbacks {
  SceneByNameProc sceneByName = nullptr;
  SceneByNumberProc sceneByNumber = nullptr;
  FrameLabelProc frameLabel = nullptr;
  FindClassFileProc findClassFile = nullptr;
  ResolveIncludeProc resolveInclude = nullptr;
  void* user = nullptr;
};

// Reads a source file (UTF-8, optional BOM); "\" in the path is tried as "/" when needed.
std::optional<std::string> ReadSourceFile(const std::string& path, std::string* reason = nullptr);

class Session : public ClassEnv {
 public:
  Session(int playerVersion, int scriptVersion, std::string options);

  void setCallbacks(const Callbacks& callbacks) { callbacks_ = callbacks; }

  int build(int kind, const std::string& text, const std::string& file, BinCode& code, InfsMgr& infos,
            int sceneNumber);
  int buildFile(int kind, const std::string& path, BinCode& code, InfsMgr& infos, int sceneNumber);
  bool loadClass(const std::string& fullName);

  // Every class loaded so far in dependency order (superclasses and interfaces first).
  std::vector<ClassInfo*> orderedClasses();

  std::string resolveClass(const std::string& name, const ImportScope& scope) override;
  ClassInfo* classInfo(const std::string& fullName) override;

  int swfVersion() const { return settings_.swfVersion; }

 private:
  ClassInfo* load(const std::string& fullName, const std::string& fromFile);
  // Registers a player class the compiler knows without a file; returns its name.
  std::string builtinClass(const std::string& name);
  void declare(ClassInfo& cls);
  void compilePending();
  SceneLookup sceneLookup(int sceneNumber) const;

  EmitSettings settings_;
  int scriptVersion_;
  std::string options_;
  Callbacks callbacks_;
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
  std::vector<std::string> loadOrder_;
  std::vector<std::string> pending_;
  std::set<std::string> missing_;
  bool compiling_ = false;
  int loadDepth_ = 0;
  bool optionsReported_ = false;
  std::vector<ClassInfo*> ordered_;                        // orderedClasses() as last computed
  std::size_t orderedFor_ = static_cast<std::size_t>(-1);  // the class count it was computed for
};

}  // namespace cobbald
