#pragma once
// What travels with every script to the ActionScript compiler: its location in the authoring
// movie, its kind and the temporary file that holds its text; and the look-ups the compiler calls
// back (scenes, frame labels, class files, include files) over the process-wide class path.
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/location.h"
#include "platform/mfc/cstring.h"

class CActionContext : public CMovieContext {
 public:
  CActionContext() = default;
  CActionContext(const CActionContext&) = delete;
  CActionContext& operator=(const CActionContext&) = delete;

  // Stores the location, works out the script kind (1 clip events of a movie-clip element, 2
  // button events, 3 frame actions or, with only a timeline, that timeline's script) and takes the
  // script text, which goes to the compiler in memory. timelineScript, when given, stands in for
  // the timeline's own script.
  void SetLocation(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                   const CSymbol* element) override;
  void SetLocationWithScript(CMovie* m, const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                             const CSymbol* element, const CString* timelineScript);

  // Takes a name and a script text of the caller's own, kept in memory and named like a located
  // script (GetSourcePath); location, kind and timeline-script flag stay as they are.
  void SetNameAndSource(const CString& newName, const CString& text);

  int32_t GetKind() const { return scriptKind; }
  // The name the script is compiled under: "~as.tmp" in the temporary folder. No file of that name
  // is made: it names the script in the compiler's messages, and class and include look-ups
  // relative to the script start from its folder.
  const CString& GetSourcePath() const { return sourcePath; }
  const CString& GetSourceText() const { return sourceText; }
  bool IsTimelineScript() const { return timelineScriptFlag != 0; }

  int32_t scriptKind = 0;  // _CODE_TYPE of the script
  CString name;
  CString sourcePath;
  CString sourceText;
  int32_t timelineScriptFlag = 0;
};

// The class path: the program folder's "Classes/FP7", then ".". Filled once, under a lock.
const std::vector<std::string>& ActionScriptClassPath();

// Look-ups handed to SWFCompiler::initialize. The first three take the authoring movie as user
// value and answer -1 without one, or for a missing scene or label.
int SceneStartFrameByName(void* user, const char* sceneName);
int SceneStartFrameByNumber(void* user, int sceneCount);
int FrameOfLabel(void* user, int sceneNumber, const char* label);
// Class a.b.C: a/b/C.as below each class-path entry (a relative entry below the current file's
// folder); the first that exists and is no reserved device name.
bool FindClassFile(const char* className, char* result, const char* currentFile, int resultSize);
bool FindClassFileIn(const std::vector<std::string>& classPath, const char* className, char* result,
                     const char* currentFile, int resultSize);
bool ResolveInclude(const char* includePath, const char* firstReference, char* result,
                    const char* secondReference, int resultSize);
// AUX, CON, PRN or NUL as the last component without extension, any letter case.
bool IsReservedDeviceName(const std::string& path);
