/*
 * Implements Windows-style module calls over dlopen, dlsym and dlclose: a module handle is the
 * dlopen handle itself, and a null handle stands for the running program. A failed load or lookup
 * stores the dynamic loader's message in a per-thread string that LastLoadError returns. File
 * paths come from the loader's link map, resolved with realpath, or from /proc/self/exe when the
 * map names no file.
 */
#include "platform/win32/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Per thread, so a failure on one thread never replaces the message another thread is about to
// read.
thread_local std::string t_lastLoadError;

void NoteDlError() {
  const char* error = dlerror();
  t_lastLoadError = error ? error : "unknown dynamic loading error";
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  // When realpath fails, the path is answered as given rather than empty.
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

HMODULE LoadLibraryA(const char* path) {
  if (!path || !*path) {
    t_lastLoadError = "no library path";
    return nullptr;
  }
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) NoteDlError();
  return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  // Clears any earlier pending error, so the dlerror read after a null dlsym describes this
  // lookup.
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) NoteDlError();
  return symbol;
}

BOOL FreeLibrary(HMODULE module) {
  // A null handle answers FALSE without calling dlclose; otherwise success is dlclose returning 0.
  return module && dlclose(module) == 0;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path;
  if (!module) {
    path = zentrix::win32::ProgramPath();
  } else {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return 0;
    path = map->l_name && *map->l_name ? RealPath(map->l_name) : zentrix::win32::ProgramPath();
  }
  if (path.empty()) return 0;
  // One byte is kept for the terminator: with size 5 and path "/a/bc.so", 4 bytes "/a/b" are
  // copied and 4 is answered.
  DWORD length = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  std::memcpy(buffer, path.data(), length);
  buffer[length] = '\0';
  return length;
}

namespace zentrix::win32 {

std::string LastLoadError() {
  return t_lastLoadError;
}

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  // readlink writes no terminator, so the string is built from the length it answers.
  return std::string(path, static_cast<std::size_t>(length));
}

std::string ModulePathOf(const void* address) {
  Dl_info info;
  link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return ProgramPath();
  // The program's own link map has an empty name.
  if (!map->l_name || !*map->l_name) return ProgramPath();
  return RealPath(map->l_name);
}

}  // namespace zentrix::win32
