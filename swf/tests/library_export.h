#pragma once
// A function that a library opened with dlopen exports (libravlin.so in the export tests), as a
// typed pointer.
#include <dlfcn.h>

#include <cstring>

namespace swf_test {

// Null when the library does not export the name.
template <typename Fn>
Fn Lookup(void* library, const char* name) {
  void* address = library ? dlsym(library, name) : nullptr;
  Fn fn = nullptr;
  if (address) std::memcpy(&fn, &address, sizeof fn);
  return fn;
}

}  // namespace swf_test
