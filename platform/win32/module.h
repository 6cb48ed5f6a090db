#pragma once
// Dynamic loading and module paths. A module handle is a dlopen handle; the null module is the
// program. The module folder of code is that of the file it was linked into: libravlin.so for
// the library (found with dladdr), the program itself (/proc/self/exe) otherwise.
#include <string>

#include "platform/win32/types.h"

using FARPROC = void*;

// dlopen(path, RTLD_NOW | RTLD_LOCAL); null on failure (LastLoadError tells why).
HMODULE LoadLibraryA(const char* path);
// dlsym; null when the module does not export the name.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// The path of the module's file (null: the program), truncated to size - 1 bytes with a
// terminator; answers the length written, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

namespace zentrix::win32 {

// The text of the last failed LoadLibraryA / GetProcAddress on this thread.
std::string LastLoadError();
// The absolute path of the file holding the code at this address (a function of the module):
// the shared library's path for code in a shared library, /proc/self/exe's target for the program.
std::string ModulePathOf(const void* address);
// The absolute path of the running program.
std::string ProgramPath();

}  // namespace zentrix::win32
