/*
 * Checks for the plug-in package below the program folder, builds an effect's library path, and
 * wraps one loaded plug-in library. The constructor loads it, the getters look up its exports by
 * name, and the destructor frees it.
 */
#include "menu/effects/effect_plugin.h"

#include <cstring>
#include <exception>
#include <filesystem>

namespace {

constexpr char kEffectsLibrary[] = "/Effects/Effects.dll";
constexpr char kEffectsConfig[] = "/Effects/EffectsConfig.xml";
constexpr char kTransitionsLibrary[] = "/Morvane/Morvane.dll";

bool IsFile(const CString& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path answer false instead of throwing.
  return std::filesystem::is_regular_file(path.GetString(), error);
}

template <typename Proc>
Proc EntryPoint(HMODULE module, const char* name) {
  Proc proc = nullptr;
  if (!module) return proc;
  // The export address is copied bytewise into the typed pointer; an unexported name or a missing
  // module leaves it null.
  if (FARPROC address = GetProcAddress(module, name)) std::memcpy(&proc, &address, sizeof proc);
  return proc;
}

}  // namespace

bool EffectsPackageInstalled(const CString& programFolder) {
  return IsFile(programFolder + kEffectsLibrary) && IsFile(programFolder + kEffectsConfig);
}

CString EffectLibraryPath(const CString& programFolder, bool transition) {
  return programFolder + (transition ? kTransitionsLibrary : kEffectsLibrary);
}

CEffectPlugin::CEffectPlugin(const CString& path) : exceptionsAtLoad_(std::uncaught_exceptions()) {
  if (IsFile(path)) module_ = LoadLibraryA(path);
}

CEffectPlugin::~CEffectPlugin() {
  // The library stays loaded when more exceptions are in flight than when the plug-in was made.
  if (module_ && std::uncaught_exceptions() <= exceptionsAtLoad_) FreeLibrary(module_);
}

CreateEffectProc CEffectPlugin::GetCreateEffect() const {
  return EntryPoint<CreateEffectProc>(module_, "CreateEffect");
}

UninitializeProc CEffectPlugin::GetUninitialize() const {
  return EntryPoint<UninitializeProc>(module_, "Uninitialize");
}
