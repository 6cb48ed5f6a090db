#pragma once
// zlib streams (RFC 1950: default window, header and checksum), worked in 16384-byte chunks, or in
// one call where a whole body is in memory.
// Results are 0 or negative zlib codes: -1 file error, -3 damaged stream (data error, dictionary
// request, input ending before the stream), -4 out of memory, -5 the output would pass the
// caller's capacity (the output then holds the first capacity bytes).
#include <cstddef>
#include <cstdio>

#include "platform/win32/types.h"

constexpr std::size_t kZlibChunk = 16384;
// The default limit of InflateToBuffer's output: no picture the system stores comes near it.
constexpr std::size_t kInflateDefaultLimit = std::size_t(512) << 20;
constexpr int kInflateOutputFull = -5;  // Z_BUF_ERROR

// The compression level (libdeflate's scale) that zlib's default level -1 stands for.
constexpr int kOneShotDefaultLevel = 6;

// Compresses length bytes into the open file as one zlib stream; level -1 is the default, else 0-9.
// 0; -1 on a write error; a negative zlib code for a level out of range or when no compressor can
// be initialised. Zero bytes give a complete empty stream. The input is compressed in one call
// (libdeflate) into a buffer of about its size; when that cannot be allocated it goes through
// DeflateToFileStreamed.
int DeflateToFile(const BYTE* input, std::size_t length, FILE* output, int level);
// The same stream through zlib in 16384-byte chunks: bounded working memory, slower.
int DeflateToFileStreamed(const BYTE* input, std::size_t length, FILE* output, int level);

// Inflates the file from its position to the end of the zlib stream into output, which holds
// capacity bytes; the number produced goes to *produced when given. 0 at the stream's end; -1 on a
// read error; -3 damaged or truncated; -4 out of memory; -5 when the stream holds more than capacity.
int InflateFromFile(FILE* input, BYTE* output, std::size_t capacity, std::size_t* produced = nullptr);

// Inflates a memory block into a new buffer from malloc (released by the caller with free), stored
// with its length through the addresses also on failure. Capacity starts at 3 x the input (at least
// 16384) and grows to the larger of twice the capacity and capacity + 16384. 0 when the stream
// ended; -3 damaged or truncated; -4 out of memory; -5 when the output would pass maxOutput.
int InflateToBuffer(const BYTE* input, std::size_t length, BYTE** output, std::size_t* outputLength,
                    std::size_t maxOutput = kInflateDefaultLimit);

// File to file: 0; -1 on a read or write error; zlib codes as above.
int DeflateFile(FILE* input, FILE* output, int level);
int InflateFile(FILE* input, FILE* output);
