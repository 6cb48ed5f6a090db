#pragma once
// Projectors: a copy of the standalone player with the SWF file appended, then the bytes
// 56 34 12 FA and the SWF length (u32, little-endian), by which the player and the reader find it.
#include <cstdint>

// The player's file name, looked for in the library's folder.
inline constexpr const char* kProjectorPlayerName = "FlashPlayer.exe";
inline constexpr uint32_t kProjectorTrailerMagic = 0xFA123456;

// Copies player to projectorPath (replacing it), makes the copy writable and appends the SWF and
// the trailer. 1; 0 when the player cannot be copied (nothing created), or the SWF cannot be read
// or the projector written (the projector then holds the player, possibly partly extended).
int PackProjector(const char* playerPath, const char* swfPath, const char* projectorPath);

// PackProjector with the player found in the library's folder.
int PackSWFToProjector(const char* swfPath, const char* projectorPath);
