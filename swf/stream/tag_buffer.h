#pragma once
// Buffers for tag records and bit-stream output.
#include <cstdint>

// Returns n + 8 zero-filled bytes, at least 4-byte aligned; the 8 spare bytes let a reader look ahead.
// Throws std::bad_alloc when memory runs out.
uint8_t* AllocTagBuffer(uint32_t n);

// Releases a buffer from AllocTagBuffer; null is allowed.
void FreeTagBuffer(void* buffer);
