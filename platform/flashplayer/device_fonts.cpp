/*
 * Finds font files for the names a movie asks for and builds an uncompressed movie that carries
 * those files as font definitions. A private fontconfig configuration resolves each name to up to
 * four faces: regular, bold, italic and bold italic. The faces found for each name are cached for
 * the life of the process, and an unknown name is cached with none. One mutex guards that cache,
 * the look-up count and the resolver. FacesFor walks candidate names one at a time and can cap how
 * many uncached names it looks up, which lets GatherDeviceFaces answer first with a partial list
 * and then with the full one.
 */
#include "platform/flashplayer/device_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zentrix::flashplayer {

namespace {

// 16 << 20 is 16,777,216 bytes; a style whose file is larger is left out.
constexpr std::uintmax_t kLargestFontFile = 16u << 20;
constexpr int kDefineFont4 = 91;

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The player's generic names and the fontconfig names they stand for.
const std::map<std::string, std::string>& GenericNames() {
  static const std::map<std::string, std::string> names = {
      {"_sans", kDefaultSansName}, {"_serif", kDefaultSerifName}, {"_typewriter", kDefaultTypewriterName}};
  return names;
}

struct Match {
  std::string file;
  int index = 0;
  std::string family;
};

// Fontconfig's choice for a family in a style. Its own configuration: the process-wide one may
// be changed by others.
class Resolver {
 public:
  Resolver() : config_(FcInitLoadConfigAndFonts()) {
    // This is the file fontconfig falls back to for a family that does not exist, and Knows
    // compares each match with it. If this look-up fails, default_file_ stays empty and only exact
    // family names count as known.
    if (const auto fallback = Find("zentrix-no-such-font-family", false, false))
      default_file_ = fallback->file;
  }
  ~Resolver() {
    if (config_) FcConfigDestroy(config_);
  }

  std::optional<Match> Find(const std::string& family, bool bold, bool italic) {
    if (!config_) return std::nullopt;
    Pattern pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // Configured substitution and then default substitution fill in aliases and unset properties
    // before the match.
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(config_, pattern.get(), &result));
    if (!found) return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    Match match;
    match.file = reinterpret_cast<const char*>(file);
    // index starts at 0 and is read from the match only when the match has one.
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
    FcChar8* name = nullptr;
    if (FcPatternGetString(found.get(), FC_FAMILY, 0, &name) == FcResultMatch)
      match.family = reinterpret_cast<const char*>(name);
    return match;
  }

  // True when the name is an installed family, or one fontconfig substitutes another family
  // for than its default.
  bool Knows(const std::string& name) {
    const auto match = Find(name, false, false);
    if (!match) return false;
    if (strcasecmp(match->family.c_str(), name.c_str()) == 0) return true;
    // Otherwise the name counts only when it leads to a file other than the fallback for an
    // unknown family, that is, when fontconfig maps it to some other family.
    return !default_file_.empty() && match->file != default_file_;
  }

 private:
  FcConfig* config_ = nullptr;
  std::string default_file_;
};

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

Resolver& TheResolver() {
  static Resolver resolver;
  return resolver;
}

std::size_t& NamesLookedUp() {
  static std::size_t count = 0;
  return count;
}

// Cached under Lock(): the four faces of a known name, or none; null when the name was not looked
// up before and `mayLookUp` is false.
const std::vector<DeviceFace>* CachedFacesOf(const std::string& name, bool mayLookUp) {
  // Map nodes do not move on insert, so the pointers returned here stay valid. Callers hold
  // Lock().
  static std::map<std::string, std::vector<DeviceFace>> cache;
  auto found = cache.find(name);
  if (found != cache.end()) return &found->second;
  if (!mayLookUp) return nullptr;
  ++NamesLookedUp();
  std::vector<DeviceFace> faces;
  const auto generic = GenericNames().find(name);
  const std::string family = generic != GenericNames().end() ? generic->second : name;
  // Generic names and the three default names skip Knows and always count as known.
  const bool known = generic != GenericNames().end() || name == kDefaultSansName ||
                     name == kDefaultSerifName || name == kDefaultTypewriterName || TheResolver().Knows(name);
  if (known) {
    // The generic names are given under the names the default fonts map to.
    const std::string given = generic != GenericNames().end() ? generic->second : name;
    for (int style = 0; style < 4; ++style) {
      // Styles 0 to 3 give regular, bold, italic and bold italic; style 3 sets both bits.
      const bool bold = style & 1, italic = style & 2;
      const auto match = TheResolver().Find(family, bold, italic);
      // A style with no match, or whose face is not the first in its file, is skipped, so a name
      // may end with fewer than four faces.
      if (!match || match->index != 0) continue;
      std::error_code error;
      const auto size = std::filesystem::file_size(match->file, error);
      if (error || size > kLargestFontFile) continue;
      faces.push_back({given, bold, italic, match->file});
    }
  }
  // An unknown or unusable name is cached with no faces, so it is not looked up again.
  return &cache.emplace(name, std::move(faces)).first->second;
}

// The caller must hold Lock(); the name is looked up if it is not cached yet.
const std::vector<DeviceFace>& FacesOf(const std::string& name) {
  return *CachedFacesOf(name, true);
}

// DeviceFacesFor, looking up at most `mostNewLookups` names not looked up before; `complete` tells
// whether every candidate was looked up.
std::vector<DeviceFace> FacesFor(const std::set<std::string>& candidates, const std::atomic<bool>* cancelled,
                                 std::size_t mostNewLookups, bool* complete) {
  std::vector<DeviceFace> faces;
  std::set<std::string> given;
  std::size_t lookups = 0;
  bool skipped = false;
  // always is set for the two names every list begins with. They are looked up even past the cap
  // and do not count against it.
  auto add = [&](const std::string& name, bool always) {
    // Locked for one name at a time: other callers' look-ups go on between a long list's names.
    std::lock_guard<std::mutex> lock(Lock());
    const std::vector<DeviceFace>* more = CachedFacesOf(name, false);
    if (more == nullptr && (always || lookups < mostNewLookups)) {
      if (!always) ++lookups;
      more = CachedFacesOf(name, true);
    }
    if (more == nullptr) {
      skipped = true;
      return;
    }
    // "_serif" and "serif" give the same faces: once is enough.
    if (more->empty() || !given.insert(more->front().name).second) return;
    faces.insert(faces.end(), more->begin(), more->end());
  };
  add(kDefaultSansName, true);
  add(kTextFieldFontName, true);
  for (const std::string& name : candidates) {
    // A cancel stops the walk and marks the result incomplete; the faces already added are still
    // returned.
    if (cancelled != nullptr && cancelled->load()) {
      skipped = true;
      break;
    }
    add(name, false);
  }
  if (complete != nullptr) *complete = !skipped;
  return faces;
}

void U16(std::vector<std::uint8_t>& to, unsigned value) {
  to.push_back(std::uint8_t(value));
  to.push_back(std::uint8_t(value >> 8));
}

void U32(std::vector<std::uint8_t>& to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to.push_back(std::uint8_t(value >> (8 * i)));
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file gives nullopt, just as a failed open does.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::vector<DeviceFace> DeviceFacesFor(const std::set<std::string>& candidates,
                                       const std::atomic<bool>* cancelled) {
  // size_t(-1) is the largest size, so there is no cap on new look-ups.
  return FacesFor(candidates, cancelled, static_cast<std::size_t>(-1), nullptr);
}

void GatherDeviceFaces(
    const std::set<std::string>& candidates, const std::atomic<bool>* cancelled,
    const std::function<void(const std::vector<DeviceFace>& faces, bool refresh)>& answer) {
  bool complete = false;
  // The first pass looks up at most kFirstAnswerLookups uncached candidates. The second pass finds
  // those names in the cache.
  const std::vector<DeviceFace> first = FacesFor(candidates, cancelled, kFirstAnswerLookups, &complete);
  // Once cancelled, no answer is given, even when the first pass finished.
  if (cancelled != nullptr && cancelled->load()) return;
  answer(first, false);
  if (complete) return;
  const std::vector<DeviceFace> all = FacesFor(candidates, cancelled, static_cast<std::size_t>(-1), nullptr);
  if (cancelled != nullptr && cancelled->load()) return;
  // The names looked up first keep their place: more faces only add to the list.
  if (all != first) answer(all, true);
}

std::size_t DeviceFontNamesLookedUp() {
  std::lock_guard<std::mutex> lock(Lock());
  return NamesLookedUp();
}

std::vector<DeviceFace> DeviceFacesInStyles(const std::vector<WantedFace>& wanted) {
  std::lock_guard<std::mutex> lock(Lock());
  std::vector<DeviceFace> faces;
  const auto styled = [](const std::vector<DeviceFace>& of, const WantedFace& face) -> const DeviceFace* {
    for (const DeviceFace& candidate : of)
      if (candidate.bold == face.bold && candidate.italic == face.italic) return &candidate;
    return nullptr;
  };
  for (const WantedFace& face : wanted) {
    const DeviceFace* found = styled(FacesOf(face.name), face);
    // A name without the wanted style falls back to the default sans face in that style. When
    // neither has it, nothing is added for this face.
    if (!found) found = styled(FacesOf(kDefaultSansName), face);
    if (found && std::find(faces.begin(), faces.end(), *found) == faces.end()) faces.push_back(*found);
  }
  return faces;
}

std::vector<std::uint8_t> BuildDeviceFontMovie(const std::vector<DeviceFace>& faces) {
  // Uncompressed header, version 10. The four zero bytes are the total length, filled in at the
  // end.
  std::vector<std::uint8_t> movie = {'F', 'W', 'S', 10, 0, 0, 0, 0};
  movie.push_back(0);   // empty stage rectangle (0 bits per field)
  // The rate is 8.8 fixed point, little-endian: 12 << 8 writes a zero fraction byte and then 12.
  U16(movie, 12 << 8);  // 12 frames per second
  U16(movie, 1);        // one frame
  unsigned id = 1;
  for (const DeviceFace& face : faces) {
    const auto data = ReadFile(face.file);
    // A file that cannot be read, or is empty, is skipped without using an id, so ids stay
    // consecutive from 1.
    if (!data) continue;
    std::vector<std::uint8_t> body;
    U16(body, id++);
    // Flags: has font data, italic, bold.
    body.push_back(std::uint8_t(0x04 | (face.italic ? 0x02 : 0) | (face.bold ? 0x01 : 0)));
    body.insert(body.end(), face.name.begin(), face.name.end());
    body.push_back(0);
    body.insert(body.end(), data->begin(), data->end());
    // Long tag header. Code 91 is shifted left 6, and the length field 0x3F says a 32-bit length
    // follows: 91 << 6 | 0x3F is 5887.
    U16(movie, (kDefineFont4 << 6) | 0x3F);
    U32(movie, std::uint32_t(body.size()));
    movie.insert(movie.end(), body.begin(), body.end());
  }
  U16(movie, 1 << 6);  // ShowFrame
  U16(movie, 0);       // End
  const auto length = std::uint32_t(movie.size());
  // The length covers the whole movie, header included, and is written little-endian into bytes 4
  // to 7.
  for (int i = 0; i < 4; ++i) movie[4 + i] = std::uint8_t(length >> (8 * i));
  return movie;
}

}  // namespace zentrix::flashplayer
