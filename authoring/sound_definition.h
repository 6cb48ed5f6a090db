#pragma once
// Sound definitions of a movie. A sound definition owns a sound object of the movie library,
// which the sound module provides: it derives the concrete definition from CGSound and registers
// a factory for it. Until a factory is registered, reading a sound definition fails loudly
// (CNotSupportedException), and so does a component file that holds one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mfc/cstring.h"
#include "shapes/model/def_object.h"
#include "shapes/model/linkage.h"

// What IsEqual compares of a sound, laid out so that sounds can be ordered by it: values, then the
// data bytes (not owned: they stay the sound's). Sounds IsEqual finds equal have equal contents.
struct CSoundContent {
  std::vector<int64_t> values;
  const unsigned char* bytes = nullptr;
  std::size_t length = 0;
};
// Values first, then the bytes (length, then the bytes themselves).
bool operator<(const CSoundContent& a, const CSoundContent& b);

// Format modes.
constexpr int32_t kSoundKeepFormat = 1;
constexpr int32_t kSoundExportFormat = 2;
constexpr int32_t kSoundMovieFormat = 3;

class CGSound : public CGDefObject {
 public:
  CGSound() = default;
  ~CGSound() override = default;
  CGSound(const CGSound&) = delete;
  CGSound& operator=(const CGSound&) = delete;

  bool IsSound() const override { return true; }
  // A deep copy (the sound object cloned), unlinked.
  virtual CGSound* Clone() const = 0;
  // Same sound: format and data of the sound objects. Only the sound module can tell; without
  // its answer no two sounds count as equal (a paste then adds a copy rather than reuse).
  virtual bool IsEqual(const CGSound& other) const {
    (void)other;
    return false;
  }
  // What IsEqual compares, for a definition whose equality the sound module lays out: none when
  // it does not (such a sound is then compared with each other one by IsEqual).
  virtual std::optional<CSoundContent> Content() const { return std::nullopt; }

  void SetNameAndPath(const CString& newName, const CString& path) {
    name = newName;
    sourcePath = path;
  }
  void SetFormatMode(int32_t mode) { formatMode = mode; }
  int32_t GetFormatMode() const { return formatMode; }

  int32_t formatMode = kSoundMovieFormat;
  int32_t id = 0;
  CString name;
  CString sourcePath;
  CLinkage linkage;
  int32_t spareInteger = 0;
  CGSound* next = nullptr;
};

using SoundDefinitionFactory = CGSound* (*)();
// Registers the maker of empty sound definitions (null unregisters).
void SetSoundDefinitionFactory(SoundDefinitionFactory factory);
// A new empty sound definition; throws CNotSupportedException without a registered factory.
CGSound* CreateSoundDefinition();
