#pragma once
// The state of one SWFCompiler: settings, the editor's call-backs and the class table. Compiles
// scripts (frame actions, button and clip handlers) and the classes they use.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/src/classes.h"
#include "compiler/src/emitter.h"
#include "compiler/src/parser.h"
#include "compiler/src/statement_cache.h"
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

// The size and modification time of a file, to tell whether it changed.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// Reads a source file (UTF-8, optional BOM); "\" in the path is tried as "/" when needed. The
// stamp, when asked for, is that of the file as it was opened.
std::optional<std::string> ReadSourceFile(const std::string& path, std::string* reason = nullptr,
                                          FileStamp* stamp = nullptr);
// The stamp of a regular file; nothing when there is none.
std::optional<FileStamp> StampOf(const std::string& path);

class Session : public ClassEnv {
 public:
  Session(int playerVersion, int scriptVersion, std::string options);

  // Starts a build with these call-backs. Classes compiled for earlier builds are kept while
  // nothing they were made from has changed: every class-file look-up answers as it did, every
  // class file has its size and time, no class compile asked the movie for a scene or label and
  // none failed. Otherwise the class table starts empty. A build hands back only the classes it
  // uses (with the classes those use).
  void startBuild(const Callbacks& callbacks);

  int build(int kind, const std::string& text, const std::string& file, BinCode& code, InfsMgr& infos,
            int sceneNumber);
  int buildFile(int kind, const std::string& path, BinCode& code, InfsMgr& infos, int sceneNumber);
  bool loadClass(const std::string& fullName);

  // Every class loaded so far in dependency order (superclasses and interfaces first).
  std::vector<ClassInfo*> orderedClasses();

  std::string resolveClass(const std::string& name, const ImportScope& scope) override;
  ClassInfo* classInfo(const std::string& fullName) override;

  int swfVersion() const { return settings_.swfVersion; }

  // The caller's stop check (SWFCompiler::SetStopCheck) and whether it asks to stop now.
  void setStopCheck(StopProc stopped, void* user) {
    stopped_ = stopped;
    stopUser_ = user;
  }
  bool stopAsked() const { return stopped_ != nullptr && stopped_(stopUser_); }

  // Frame scripts take the code of statements compiled before from the statement cache (on by
  // default); off, every script is compiled whole. Either way the bytes are the same.
  void setReuseStatements(bool on);
  std::size_t cachedStatements() const { return statements_.size(); }
  // Statements of the last frame script whose code came from the cache.
  std::size_t reusedStatements() const { return reused_; }

 private:
  // resolveClass without the bookkeeping of what uses what.
  std::string findClass(const std::string& name, const ImportScope& scope);
  ClassInfo* load(const std::string& fullName, const std::string& fromFile);
  // The class-file call-back's answer ("" for none), recorded for the next build's check.
  std::string findClassFile(const std::string& fullName, const std::string& fromFile);
  bool classTableStillValid() const;
  void clearClassTable();
  // Marks a class, and the classes it uses, as used by this build.
  void markUsed(const std::string& fullName);
  // Registers a player class the compiler knows without a file; returns its name.
  std::string builtinClass(const std::string& name);
  void declare(ClassInfo& cls);
  void compilePending();
  // A frame script's bytes from the statement cache and the statements not in it (#included ones
  // among them: they are compiled every time); nothing when the script has to be compiled whole
  // (messages to report, a statement the cache cannot stand for), which then goes on as if this
  // had not been tried.
  // `script` is the cache's part for it, when known already.
  std::optional<std::vector<std::uint8_t>> buildReusing(const std::string& text, const std::string& file,
                                                        int sceneNumber, const ParseOptions& options,
                                                        StatementCache::Script* script = nullptr);
  // A frame script larger than kMaxSourceBytes, compiled in parts (session_parts.cpp): true with
  // its action list in bytes, false with its errors in infos.
  bool buildInParts(const std::string& text, const std::string& file, int sceneNumber,
                    const ParseOptions& options, std::vector<std::uint8_t>& bytes, InfsMgr& infos);
  // The movie look-ups; a class compile that calls one is not kept for the next build.
  SceneLookup sceneLookup(int sceneNumber, bool* used = nullptr) const;

  EmitSettings settings_;
  int scriptVersion_;
  std::string options_;
  Callbacks callbacks_;
  StopProc stopped_ = nullptr;
  void* stopUser_ = nullptr;
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
  std::vector<std::string> loadOrder_;
  std::vector<std::string> pending_;
  std::set<std::string> missing_;
  bool compiling_ = false;
  int loadDepth_ = 0;
  bool optionsReported_ = false;
  std::vector<ClassInfo*> ordered_;  // orderedClasses() as last computed
  bool orderedValid_ = false;
  // What the class table was made from, checked when the next build starts.
  std::map<std::pair<std::string, std::string>, std::string> lookups_;  // (class, from file) -> file
  std::map<std::string, FileStamp> files_;
  bool classUsedMovie_ = false;
  std::set<std::string> used_;      // classes of this build
  std::vector<ClassInfo*> active_;  // classes being loaded or compiled, innermost last
  StatementCache statements_;       // emptied with the class table
  bool reuseStatements_ = true;
  std::size_t reused_ = 0;
  std::vector<std::string>* resolvedLog_ = nullptr;  // classes a frame-script statement resolves
};

}  // namespace cobbald
