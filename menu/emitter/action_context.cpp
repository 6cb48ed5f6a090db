/*
 * Prepares an action context for compiling ActionScript. SetLocationWithScript picks the script
 * kind and its source text from the most specific place given (element, then frame, then
 * timeline), and both setters point the source path at one shared temporary file name. Around it
 * sit the compiler's lookups: scene and label callbacks that take the movie as a void pointer, a
 * class path made once, and the resolution of class files and includes to existing paths.
 */
#include "menu/emitter/action_context.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "compiler/swf_compiler.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "swf/util/file_utils.h"

namespace fs = std::filesystem;

namespace {

// "~as.tmp" in the temporary folder (the program folder when there is none), made once.
const CString& ScriptSourceName() {
  // A function-local static is initialised once, on the first call. GetTempPathA answers 0 when it
  // fails, and the program folder is then used instead.
  static const CString name = [] {
    char folder[MAX_PATH] = {};
    const std::string base = GetTempPathA(sizeof folder, folder) != 0
                                 ? std::string(folder)
                                 : std::string(GetModuleFolder().GetString());
    return CString((fs::path(base) / "~as.tmp").string().c_str());
  }();
  return name;
}

}  // namespace

void CActionContext::SetLocation(CMovie* m, const CCyObject* timeline, const CLayer* layer,
                                 const CFrame* frame, const CSymbol* element) {
  SetLocationWithScript(m, timeline, layer, frame, element, nullptr);
}

void CActionContext::SetLocationWithScript(CMovie* m, const CCyObject* timeline, const CLayer* layer,
                                           const CFrame* frame, const CSymbol* element,
                                           const CString* timelineScript) {
  CGContext::SetLocation(m, timeline, layer, frame, element);
  timelineScriptFlag = 0;
  sourcePath.Empty();
  sourceText.Empty();

  // An element comes first: a movie-clip unit gives clip-event actions, a button gives button
  // actions, and any other kind gives no code.
  if (element) {
    const int32_t kind = element->FirstKind();
    scriptKind = kind == kUnitMovieClip ? CLIP_EVENT_ACTIONS : kind == kUnitButton ? BUTTON_ACTIONS : NO_CODE;
  } else if (frame) {
    scriptKind = FRAME_ACTIONS;
  } else if (timeline) {
    scriptKind = FRAME_ACTIONS;
    timelineScriptFlag = 1;
  } else {
    scriptKind = NO_CODE;
  }

  // The plain frame branch is reached only when a frame was given, and the element branch only
  // when an element was, so neither dereferences a null pointer.
  if (timelineScriptFlag)
    sourceText = timelineScript ? *timelineScript : timeline->script;
  else if (scriptKind == FRAME_ACTIONS)
    sourceText = frame->actions;
  else if (scriptKind == CLIP_EVENT_ACTIONS || scriptKind == BUTTON_ACTIONS)
    sourceText = element->clipActions;

  // The path is set even when there is no code.
  sourcePath = ScriptSourceName();
}

void CActionContext::SetNameAndSource(const CString& newName, const CString& text) {
  name = newName;
  sourceText = text;
  sourcePath = ScriptSourceName();
}

const std::vector<std::string>& ActionScriptClassPath() {
  static std::vector<std::string> classPath;
  static std::once_flag filled;
  std::call_once(filled, [] {
    classPath.push_back(std::string(GetModuleFolder().GetString()) + "/Classes/FP7");
    // The fixed list is split on ';' and empty entries are skipped. Being just ".", it adds one
    // entry, so the path is the FP7 classes folder followed by ".".
    const std::string fixed = ".";
    size_t start = 0;
    while (start <= fixed.size()) {
      const size_t end = fixed.find(';', start);
      const std::string entry =
          fixed.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!entry.empty()) classPath.push_back(entry);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  });
  return classPath;
}

int SceneStartFrameByName(void* user, const char* sceneName) {
  // Each callback answers -1 when the movie or a needed name is null.
  if (!user || !sceneName) return -1;
  return static_cast<CMovie*>(user)->GetSceneStartFrameByName(CString(sceneName));
}

int SceneStartFrameByNumber(void* user, int sceneCount) {
  if (!user) return -1;
  return static_cast<CMovie*>(user)->GetSceneStartFrame(sceneCount);
}

int FrameOfLabel(void* user, int sceneNumber, const char* label) {
  if (!user || !label) return -1;
  return static_cast<CMovie*>(user)->FindFrameLabel(sceneNumber, CString(label));
}

bool IsReservedDeviceName(const std::string& path) {
  // Only the first 259 characters are examined, and the stem is compared upper-cased, so "con.txt"
  // and "Nul" both count as reserved.
  std::string stem = fs::path(zentrix::win32::ToNativePath(path.substr(0, 259))).stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem == "AUX" || stem == "CON" || stem == "PRN" || stem == "NUL";
}

namespace {

// The candidate is accepted when it is not empty, names no reserved device and exists.
bool AcceptCandidate(const std::string& candidate, char* result, int resultSize) {
  if (candidate.empty() || IsReservedDeviceName(candidate)) return false;
  std::error_code error;
  if (!fs::exists(candidate, error)) return false;
  // The result is cut to resultSize - 1 characters and terminated: with size 5, "abcdefg" is
  // stored as "abcd".
  if (!result || resultSize < 1) return false;
  const size_t room = static_cast<size_t>(resultSize) - 1;
  const size_t count = std::min(room, candidate.size());
  std::memcpy(result, candidate.data(), count);
  result[count] = '\0';
  return true;
}

std::string Canonical(const std::string& path) {
  return fs::path(path).lexically_normal().string();
}

// The folder of a file path (its path without the last component); empty for none.
std::string FolderOf(const char* file) {
  if (!file || !*file) return {};
  return fs::path(file).parent_path().string();
}

}  // namespace

bool FindClassFileIn(const std::vector<std::string>& classPath, const char* className, char* result,
                     const char* currentFile, int resultSize) {
  if (!className || !*className) return false;
  std::string relative = className;
  // Dots become folders: "a.b.C" is looked for as a/b/C.as.
  for (char& c : relative)
    if (c == '.') c = '/';
  const std::string base = FolderOf(currentFile);
  // The entries are folders of this system; an include names its file as a script gives it.
  for (const std::string& entry : classPath) {
    std::string candidate;
    // Absolute entries are used as given. Relative entries are taken from the current file's
    // folder and normalised, and they are skipped when there is no current file. The first
    // existing candidate in class-path order wins.
    if (fs::path(entry).is_absolute())
      candidate = entry + "/" + relative + ".as";
    else if (!base.empty())
      candidate = Canonical(base + "/" + entry + "/" + relative + ".as");
    if (AcceptCandidate(candidate, result, resultSize)) return true;
  }
  return false;
}

bool FindClassFile(const char* className, char* result, const char* currentFile, int resultSize) {
  return FindClassFileIn(ActionScriptClassPath(), className, result, currentFile, resultSize);
}

bool ResolveInclude(const char* includePath, const char* firstReference, char* result,
                    const char* secondReference, int resultSize) {
  if (!includePath || !*includePath) return false;
  const std::string include = zentrix::win32::ToNativePath(includePath);
  if (fs::path(include).is_absolute()) return AcceptCandidate(include, result, resultSize);
  // A relative include is resolved against the folder of the first reference, or of the second
  // when the first is null or empty; it fails when there is no folder.
  const char* reference = firstReference && *firstReference ? firstReference : secondReference;
  const std::string folder = FolderOf(reference);
  if (folder.empty()) return false;
  return AcceptCandidate(Canonical(folder + "/" + include), result, resultSize);
}
