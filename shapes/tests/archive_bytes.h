#pragma once
// Test helpers: archive byte images, and storing or loading a shape object through an archive
// over memory. Shape objects are stored and loaded at version 0 unless a test names another.
#include "platform/testing/archive_bytes.h"

namespace shapes_test {

using zentrix::testing::ByteImage;
using zentrix::testing::Bytes;

inline constexpr zentrix::testing::ArchiveStore<0> Store;
inline constexpr zentrix::testing::ArchiveLoad<0> Load;
inline constexpr zentrix::testing::ArchiveLoadFailure<0> LoadFailure;

}  // namespace shapes_test
