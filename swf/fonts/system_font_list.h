#pragma once
// CSystemFontList: the catalogue of installed outline fonts. The font library turns a family name
// and a style into a font file and a face index through it, and the DefineFont2 writer takes a
// family's language code from it.
//
// On this platform the list is built from fontconfig (which files are installed) and FreeType
// (what each face is called and its metrics). Families carry the name Windows would show for them
// (the legacy family name), so that "DejaVu Sans Condensed" and "DejaVu Sans" are two families.
// Windows face names that are not installed ("Arial", "Times New Roman", "Verdana", ...) are
// resolved through fontconfig's aliases to an installed family ("Liberation Sans", ...); a name
// fontconfig knows nothing of resolves to the default font, as fontconfig itself would.
//
// The list is a named singleton ("CSystemFontList"). It is built completely by its constructor;
// afterwards only the face index of a file entry may change (from -1 to the index found), and
// alias look-ups are cached under a lock, so one list may serve concurrent builds.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "swf/util/named_singleton_registry.h"

struct _FcConfig;

struct FontFileEntry {
  std::string path;
  std::atomic<int32_t> faceIndex{-1};  // -1: not resolved yet (the font library finds it by name)
  uint8_t style = 0;                   // bit 0 bold, bit 1 italic

  FontFileEntry() = default;
  FontFileEntry(std::string filePath, int32_t index, uint8_t fileStyle)
      : path(std::move(filePath)), faceIndex(index), style(fileStyle) {}
  FontFileEntry(const FontFileEntry& other)
      : path(other.path), faceIndex(other.faceIndex.load()), style(other.style) {}
  FontFileEntry& operator=(const FontFileEntry& other) {
    path = other.path;
    faceIndex = other.faceIndex.load();
    style = other.style;
    return *this;
  }
};

struct FontFamilyEntry {
  std::string name;          // compared exactly, case-sensitive
  uint8_t languageCode = 0;  // SWF language code: 1 Latin, 2 Japanese, 3 Korean, 4 and 5 Chinese
  uint8_t defaultChar = 0;
  int16_t ascent = 0;  // metrics of the family's regular face (or its first), font units
  int16_t descent = 0;
  int16_t internalLeading = 0;
  std::vector<FontFileEntry> files;
};

class CSystemFontList : public CSingleton {
 public:
  // The registry's instance; built (which scans the installed fonts) and registered as owned
  // on first use.
  static CSystemFontList* GetInstance();

  // Scans the installed fonts.
  CSystemFontList();
  // An empty list to be filled by the caller (AddFontFile, SetDefaultFont): test fixtures and
  // callers that know their fonts.
  struct EmptyTag {};
  explicit CSystemFontList(EmptyTag);
  ~CSystemFontList() override;

  // The family called name; when none is, the installed family fontconfig substitutes for it
  // (a metric-compatible alias, else its default). Null for an empty name or an empty list.
  FontFamilyEntry* FindFamily(const std::string& name);
  // The family of that exact name only; null when there is none.
  FontFamilyEntry* FindExactFamily(const std::string& name);
  // Language code of the family FindFamily gives; 0 when there is none.
  uint8_t GetLanguageCode(const std::string& name);
  // Style byte of the first file entry with that path; 0xFF when there is none.
  uint8_t GetFileStyle(const std::string& path) const;
  int CountFamilies() const { return static_cast<int>(families_.size()); }

  const std::string& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(std::string name) { defaultFont_ = std::move(name); }
  const std::deque<FontFamilyEntry>& Families() const { return families_; }

  // Files a face under its family (appended when new) with the metrics given; the family's
  // metrics and language come from its first regular face, else from its first face. Families
  // already handed out stay valid; not for use while other threads look families up.
  void AddFontFile(const std::string& family, const std::string& path, int32_t faceIndex, uint8_t style,
                   int16_t ascent, int16_t descent, int16_t internalLeading, uint8_t languageCode,
                   uint8_t defaultChar = 0);

 private:
  void EnumerateRegistryFonts();
  void ReadDefaultFont();
  FontFamilyEntry* FindFamilyOfFile(const std::string& path, int32_t faceIndex);
  FontFamilyEntry* ResolveAlias(const std::string& name);

  _FcConfig* config_ = nullptr;  // private fontconfig configuration, owned
  std::string defaultFont_;
  std::deque<FontFamilyEntry> families_;  // entries never move: look-ups hand out pointers
  std::vector<bool> metricsFromRegular_;  // per family: metrics were taken from a regular face
  std::mutex aliasMutex_;
  std::map<std::string, FontFamilyEntry*> aliases_;  // resolved look-ups, null for none
};
