// A shared library built like libravlin.so (hidden symbols, -Bsymbolic, its own copy of the win32
// layer), loaded by win32_tests to check what crosses the boundary.
#include "platform/win32/sync.h"
#include "platform/win32/temp.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) int ProbeSetEvent(HANDLE event) {
  return SetEvent(event);
}

extern "C" __attribute__((visibility("default"))) HANDLE ProbeCreateEvent() {
  return CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

// Copies the library's private temporary folder into buffer.
extern "C" __attribute__((visibility("default"))) void ProbeTempFolder(char* buffer, int size) {
  std::strncpy(buffer, zentrix::win32::PrivateTempFolder().c_str(), static_cast<std::size_t>(size - 1));
  buffer[size - 1] = '\0';
}
