#pragma once
// The effect plug-ins: libraries below the program folder that build an element's effect into an
// effect container. "Effects/Effects.dll" makes every effect but transitions, which
// "Morvane/Morvane.dll" makes; both are used only when the effects package is installed
// ("Effects.dll" and "EffectsConfig.xml" in the folder Effects). A plug-in is loaded for one call
// and freed after it. Plug-ins are looked for only below the program folder, never at a path
// that a document names.
#include "platform/mfc/cstring.h"
#include "platform/win32/module.h"

class CEffectContainer;
class CMovie;
class CSymbol;

// The two exports: CreateEffect builds the effect (non-zero: the container's result is ready);
// Uninitialize, where exported, releases what the plug-in made once the result has been emitted.
using CreateEffectProc = int (*)(CMovie* movie, CSymbol* element, CEffectContainer* container);
using UninitializeProc = void (*)(CEffectContainer* container);

// Both "Effects/Effects.dll" and "Effects/EffectsConfig.xml" are files below the folder.
bool EffectsPackageInstalled(const CString& programFolder);
// The plug-in library of an effect: Morvane for a transition, Effects for any other.
CString EffectLibraryPath(const CString& programFolder, bool transition);

class CEffectPlugin {
 public:
  // Loads the library when the path is a regular file; IsLoaded tells whether that worked.
  explicit CEffectPlugin(const CString& path);
  // Frees the library, unless an exception is passing: code of the plug-in may still be needed to
  // unwind it, so the library then stays loaded.
  ~CEffectPlugin();
  CEffectPlugin(const CEffectPlugin&) = delete;
  CEffectPlugin& operator=(const CEffectPlugin&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  // Null when not exported (or not loaded).
  CreateEffectProc GetCreateEffect() const;
  UninitializeProc GetUninitialize() const;

 private:
  HMODULE module_ = nullptr;
  int exceptionsAtLoad_ = 0;
};
