#pragma once
// The ActionScript 2 compiler library: the classes the editor's SWF emitter calls.
//
//   SWFCompiler compiler(8, 2, false, false, "");
//   compiler.initialize(sceneByName, sceneByNumber, frameLabel, findClassFile, resolveInclude, movie);
//   BinCode code;
//   InfsMgr infos;
//   int result = compiler.Build(FRAME_ACTIONS, path, code, infos, sceneNumber, context);
//   // result 0: code holds the action bytes; otherwise -1 and infos holds the messages.
//   for (void* pos = compiler.GetFirstClassPosition(); pos;) {
//     SWFClassInf info;
//     compiler.GetNextClass(info, pos);  // dependency order: superclasses first
//   }
//
// One compiler object per build thread; separate objects share nothing.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#define COBBALD_API __attribute__((visibility("default")))

// The sizes of script text a Build takes: a frame script of at most kCobbaldMaxFrameScriptBytes,
// compiled in parts of whole statements, none of which may pass kCobbaldMaxStatementBytes; any
// other script of at most kCobbaldMaxStatementBytes.
inline constexpr std::size_t kCobbaldMaxFrameScriptBytes = 256 * 1024 * 1024;
inline constexpr std::size_t kCobbaldMaxStatementBytes = 1024 * 1024;

// The kind of script handed to SWFCompiler::Build.
enum _CODE_TYPE {
  NO_CODE = 0,
  CLIP_EVENT_ACTIONS = 1,  // onClipEvent(...)/on(...) of a placed clip: the whole CLIPACTIONS block
  BUTTON_ACTIONS = 2,      // on(...) of a button: the BUTTONCONDACTION list
  FRAME_ACTIONS = 3,       // frame actions or a timeline script: an action list ending in 0x00
};

// Asked by a Build now and then while it compiles a frame script larger than one source file
// (before each statement of it); true stops that Build: it answers -1, with kCobbaldStoppedText as
// its message and no code. The user value is the one given with it.
using StopProc = bool (*)(void* user);
inline constexpr char kCobbaldStoppedText[] = "The compile was stopped.";

// Look-ups the compiler calls back (the editor's movie is the user value of the first three).
// Each answers -1 when there is no such scene or label.
using SceneByNameProc = int (*)(void* user, const char* sceneName);
using SceneByNumberProc = int (*)(void* user, int sceneCount);
using FrameLabelProc = int (*)(void* user, int sceneNumber, const char* label);
// Class a.b.C -> the path of its .as file; false when not found.
using FindClassFileProc = bool (*)(const char* className, char* result, const char* currentFile,
                                   int resultSize);
// #include path -> the file it names; false when not found.
using ResolveIncludeProc = bool (*)(const char* includePath, const char* firstReference, char* result,
                                    const char* secondReference, int resultSize);

// Compiled action bytes.
class COBBALD_API BinCode {
 public:
  BinCode();
  virtual ~BinCode();
  // Number of bytes (0 after a failed compile).
  unsigned binSize();
  // The bytes; nullptr when there are none.
  unsigned char* getBin();
  void assign(std::vector<unsigned char> bytes);

 private:
  std::vector<unsigned char> bytes_;
};

// One message of a compile.
struct COBBALD_API InfMessage {
  bool error = true;
  std::string file;
  int line = 0;    // 1-based
  int column = 0;  // 1-based
  std::string text;
  // "file:line:column: error: text"
  std::string Format() const;
};

// The diagnostics of one compile.
class COBBALD_API InfsMgr {
 public:
  InfsMgr();
  InfsMgr(const InfsMgr& other);
  InfsMgr& operator=(const InfsMgr& other);
  virtual ~InfsMgr();

  const std::vector<InfMessage>& messages() const { return messages_; }
  int errorCount() const;
  void add(InfMessage message);
  void append(const InfsMgr& other);
  void clear();
  // Orders the messages by file, then line and column (stable).
  void sortByPosition();
  // Every message formatted, one a line.
  std::string text() const;

 private:
  std::vector<InfMessage> messages_;
};

// One compiled class as GetNextClass hands it back.
class COBBALD_API SWFClassInf {
 public:
  SWFClassInf();
  virtual ~SWFClassInf();

  std::string className;  // fully qualified: a.b.C
  BinCode code;           // the init-action body of its __Packages. clip
  InfsMgr infos;
  int status = 0;   // 0 nothing to report, -1 failed
  int hasCode = 0;  // 0 for intrinsic declarations and failed classes

  const char* GetClassName() const { return className.c_str(); }
};

namespace cobbald {
class Session;
}

class COBBALD_API SWFCompiler {
 public:
  // playerVersion: the SWF version of the movie (clamped to 6 to 10); scriptVersion: 1 or 2 (both
  // compile the same language). The two flags have no effect. No option is defined: a non-empty
  // option text is reported by the first Build as a warning and otherwise ignored.
  SWFCompiler(int playerVersion, int scriptVersion, bool flag1, bool flag2, const char* options);
  virtual ~SWFCompiler();
  SWFCompiler(const SWFCompiler&) = delete;
  SWFCompiler& operator=(const SWFCompiler&) = delete;

  // Starts a build with these look-ups (called once per build). A compiler kept for the next
  // build keeps the classes it compiled while nothing they came from has changed (every
  // class-file look-up answers as before, every class file has its size and time, no class used
  // a scene or label of the movie, none failed); otherwise it starts with an empty class table.
  // GetNextClass hands back only the classes of the current build.
  void initialize(SceneByNameProc sceneByName, SceneByNumberProc sceneByNumber, FrameLabelProc frameLabel,
                  FindClassFileProc findClassFile, ResolveIncludeProc resolveInclude, void* user);

  // Compiles the script file at sourcePath. Returns 0 on success, -1 on errors (code is then empty).
  int Build(_CODE_TYPE kind, char* sourcePath, BinCode& code, InfsMgr& infos, int sceneNumber, void* context);
  // Same, from text in memory; fileName is used for messages and relative look-ups.
  int BuildText(_CODE_TYPE kind, const std::string& text, const std::string& fileName, BinCode& code,
                InfsMgr& infos, int sceneNumber);

  // The stop check of the builds to come (null: none, as at the start).
  void SetStopCheck(StopProc stopped, void* user);

  // Asks for class a.b.C to be compiled and handed back; false when it cannot be found or fails.
  bool LoadClass(char* className);

  // Iterates the compiled classes in dependency order; nullptr when there are none.
  void* GetFirstClassPosition();
  void GetNextClass(SWFClassInf& info, void*& position);

 private:
  std::unique_ptr<cobbald::Session> session_;
};
