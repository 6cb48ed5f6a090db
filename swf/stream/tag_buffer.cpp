/*
 * Allocates zero-filled tag buffers eight bytes longer than asked, throwing on failure, and frees
 * them.
 */
#include "swf/stream/tag_buffer.h"

#include <cstdlib>
#include <new>

uint8_t* AllocTagBuffer(uint32_t n) {
  void* p = std::calloc(static_cast<size_t>(n) + 8, 1);
  if (!p) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

void FreeTagBuffer(void* buffer) {
  std::free(buffer);
}
