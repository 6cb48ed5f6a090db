/*
 * Builds the catalogue of installed outline fonts and answers look-ups on it. ListInstalledFaces
 * asks a private fontconfig configuration for TrueType and CFF faces, and each face is opened with
 * a FreeType engine of its own so ReadFontFaceInfo can file it under its legacy family name. The
 * default font and names that match no family are resolved through fontconfig's sorted substitutes
 * for a name. Alias results are cached under aliasMutex_. metricsFromRegular_ runs parallel to
 * families_, with one flag per family.
 */
#include "swf/fonts/system_font_list.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include <fontconfig/fontconfig.h>

#include "swf/fonts/font_face_info.h"

namespace {

// One outline face that fontconfig lists.
struct InstalledFace {
  std::string path;
  int32_t index = 0;
  // Orders by path, then by index, so the sort below groups duplicates for std::unique.
  friend bool operator<(const InstalledFace& a, const InstalledFace& b) {
    return std::tie(a.path, a.index) < std::tie(b.path, b.index);
  }
};

// Deleters that let unique_ptr release fontconfig objects on every return path.
struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcObjectSetDeleter {
  void operator()(FcObjectSet* p) const { FcObjectSetDestroy(p); }
};
struct FcFontSetDeleter {
  void operator()(FcFontSet* p) const { FcFontSetDestroy(p); }
};

// Faces fontconfig can see that FreeType turns into outlines: TrueType and OpenType (CFF)
// fonts, without the named instances of variable fonts (their default instance is listed).
std::vector<InstalledFace> ListInstalledFaces(FcConfig* config) {
  std::vector<InstalledFace> faces;
  std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, FcObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_OUTLINE, nullptr));
  if (!pattern || !objects) return faces;
  // Only outline fonts are requested. The file, index and format of each are the only properties
  // asked for.
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcFontSet, FcFontSetDeleter> set(FcFontList(config, pattern.get(), objects.get()));
  if (!set) return faces;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
    const std::string kind = reinterpret_cast<const char*>(format);
    if (kind != "TrueType" && kind != "CFF") continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    if (index < 0 || index > 0xFFFF) continue;  // a named instance of a variable font
    faces.push_back({reinterpret_cast<const char*>(file), index});
  }
  // Duplicates are dropped so that each face is opened and filed only once.
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const InstalledFace& a, const InstalledFace& b) {
                            return a.path == b.path && a.index == b.index;
                          }),
              faces.end());
  return faces;
}

// The files fontconfig would use for a family name, best first.
std::vector<InstalledFace> SubstitutesFor(FcConfig* config, const std::string& family) {
  std::vector<InstalledFace> result;
  std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return result;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  // The substitution steps run before FcFontSort, so that aliases and defaults such as sans-serif
  // expand to real families.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult status = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FcFontSetDeleter> set(
      FcFontSort(config, pattern.get(), FcFalse, nullptr, &status));
  if (!set) return result;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    // Masking drops the upper index bits, so a substitute can match a catalogued face, whose index
    // is at most 0xFFFF.
    result.push_back({reinterpret_cast<const char*>(file), index & 0xFFFF});
  }
  return result;
}

}  // namespace

CSystemFontList* CSystemFontList::GetInstance() {
  return NamedSingletonRegistry::Instance().GetOrCreate<CSystemFontList>("CSystemFontList");
}

// The list keeps a fontconfig configuration of its own (fontconfig's process-wide one is never
// freed, and other users of fontconfig in the process may change it).
CSystemFontList::CSystemFontList() : config_(FcInitLoadConfigAndFonts()) {
  // The families must exist before the default font can be matched against them.
  EnumerateRegistryFonts();
  ReadDefaultFont();
}

// The configuration is still loaded, so names can be resolved through fontconfig for families the
// caller adds.
CSystemFontList::CSystemFontList(EmptyTag) : config_(FcInitLoadConfigAndFonts()) {}

CSystemFontList::~CSystemFontList() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

void CSystemFontList::EnumerateRegistryFonts() {
  if (config_ == nullptr) return;
  const std::vector<InstalledFace> installed = ListInstalledFaces(config_);
  FT_Library engine = nullptr;
  // A temporary engine, separate from CFTLibrary. Each face is closed once its information is
  // read, and the engine is released at the end.
  if (FT_Init_FreeType(&engine) != 0) return;
  for (const InstalledFace& entry : installed) {
    FT_Face face = nullptr;
    if (FT_New_Face(engine, entry.path.c_str(), entry.index, &face) != 0) continue;
    FontFaceInfo info;
    if (ReadFontFaceInfo(face, info)) {
      AddFontFile(info.family, entry.path, entry.index, info.style, info.ascent, info.descent,
                  info.internalLeading, info.languageCode, info.defaultChar);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(engine);
  // Regular first: a style the family lacks is synthesised from its first file.
  for (FontFamilyEntry& family : families_) {
    // The sort is stable, so files of the same style keep the order in which they were listed.
    std::stable_sort(family.files.begin(), family.files.end(),
                     [](const FontFileEntry& a, const FontFileEntry& b) { return a.style < b.style; });
  }
}

void CSystemFontList::ReadDefaultFont() {
  // The family fontconfig gives for the generic sans-serif name is this system's default font.
  if (config_ == nullptr) return;
  // The first substitute that belongs to a catalogued family wins. If none does, the first family
  // listed becomes the default.
  for (const InstalledFace& face : SubstitutesFor(config_, "sans-serif")) {
    if (FontFamilyEntry* family = FindFamilyOfFile(face.path, face.index)) {
      defaultFont_ = family->name;
      return;
    }
  }
  if (!families_.empty()) defaultFont_ = families_.front().name;
}

void CSystemFontList::AddFontFile(const std::string& family, const std::string& path, int32_t faceIndex,
                                  uint8_t style, int16_t ascent, int16_t descent, int16_t internalLeading,
                                  uint8_t languageCode, uint8_t defaultChar) {
  FontFamilyEntry* entry = FindExactFamily(family);
  std::size_t position = 0;
  if (entry == nullptr) {
    families_.push_back(FontFamilyEntry{});
    metricsFromRegular_.push_back(false);
    entry = &families_.back();
    entry->name = family;
    position = families_.size() - 1;
  } else {
    // Finds the family's index in the deque to reach its flag in metricsFromRegular_.
    for (position = 0; &families_[position] != entry; ++position) {
    }
  }
  const bool first = entry->files.empty();
  const bool regular = style == 0;
  // The first file of a family sets its metrics. A regular file replaces them once, if they did
  // not already come from a regular face. Example: bold first and then regular leaves the
  // regular's metrics; a second regular changes nothing.
  if (first || (regular && !metricsFromRegular_[position])) {
    entry->languageCode = languageCode;
    entry->defaultChar = defaultChar;
    entry->ascent = ascent;
    entry->descent = descent;
    entry->internalLeading = internalLeading;
    metricsFromRegular_[position] = regular;
  }
  entry->files.emplace_back(path, faceIndex, style);
}

FontFamilyEntry* CSystemFontList::FindExactFamily(const std::string& name) {
  for (FontFamilyEntry& family : families_) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

FontFamilyEntry* CSystemFontList::FindFamily(const std::string& name) {
  if (FontFamilyEntry* family = FindExactFamily(name)) return family;
  // An empty name never reaches fontconfig, so it yields null unless a family has an empty name.
  if (name.empty()) return nullptr;
  return ResolveAlias(name);
}

FontFamilyEntry* CSystemFontList::FindFamilyOfFile(const std::string& path, int32_t faceIndex) {
  for (FontFamilyEntry& family : families_) {
    for (const FontFileEntry& file : family.files) {
      // A file whose face index is still -1 matches any index.
      if (file.path == path && (file.faceIndex.load() == faceIndex || file.faceIndex.load() < 0))
        return &family;
    }
  }
  return nullptr;
}

FontFamilyEntry* CSystemFontList::ResolveAlias(const std::string& name) {
  // The lock is held through the fontconfig query, so concurrent callers wait rather than resolve
  // the same name twice.
  std::lock_guard lock(aliasMutex_);
  if (auto found = aliases_.find(name); found != aliases_.end()) return found->second;
  FontFamilyEntry* resolved = nullptr;
  if (!families_.empty() && config_ != nullptr) {
    for (const InstalledFace& face : SubstitutesFor(config_, name)) {
      resolved = FindFamilyOfFile(face.path, face.index);
      if (resolved != nullptr) break;
    }
  }
  if (resolved == nullptr && !defaultFont_.empty()) resolved = FindExactFamily(defaultFont_);
  // Null results are cached as well. A name resolved once keeps its answer even if the default
  // font changes later.
  aliases_[name] = resolved;
  return resolved;
}

uint8_t CSystemFontList::GetLanguageCode(const std::string& name) {
  const FontFamilyEntry* family = FindFamily(name);
  return family != nullptr ? family->languageCode : 0;
}

uint8_t CSystemFontList::GetFileStyle(const std::string& path) const {
  for (const FontFamilyEntry& family : families_) {
    for (const FontFileEntry& file : family.files) {
      // Matches on the path alone, whatever the face index, and returns the first entry in family
      // order.
      if (file.path == path) return file.style;
    }
  }
  return 0xFF;
}
