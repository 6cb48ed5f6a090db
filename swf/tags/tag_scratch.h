#pragma once
// Scratch space for tag writers that know only an upper bound of a body's size: the body is
// encoded here, measured, and copied into its record. One area per thread, so concurrent builds
// never share it; it grows and never shrinks. Only the bytes asked for are wiped: the shared
// CGlobalTempBuffer wipes its whole block (32 KB and more) on every request, which doubles the time
// of writing a movie whose records are mostly small placements (measured with
// bench/swf_writer_bench.cpp).
#include <cstdint>

// At least n + 8 zero bytes, valid until the calling thread asks again.
uint8_t* GetTagScratch(uint32_t n);
