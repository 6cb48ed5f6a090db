#include "platform/ui/excerpt.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace zentrix::ui {

namespace {

// One character of a text as a message reads it: a whole UTF-8 sequence, or a single byte that
// starts none (a stray continuation byte, a cut or overlong sequence, a surrogate), which is shown
// by its value.
struct Character {
  std::size_t end = 0;
  bool valid = false;
};

Character NextCharacter(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {at + 1, true};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  }
  if (length == 0 || at + length > text.size()) return {at + 1, false};
  if (byte(at + 1) < low || byte(at + 1) > high) return {at + 1, false};
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return {at + 1, false};
  return {at + length, true};
}

// The code point of one valid UTF-8 sequence.
char32_t CodeOf(std::string_view character) {
  const auto byte = [&character](std::size_t at) { return static_cast<unsigned char>(character[at]); };
  switch (character.size()) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    case 3:
      return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    default:
      return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
             (byte(3) & 0x3Fu);
  }
}

// The Unicode tables' normalizer to NFC: it tells where a text can be cut without changing how it
// composes, and whether a stretch of text is as NFC writes it.
const UNormalizer2* Nfc() {
  static const UNormalizer2* const nfc = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* found = unorm2_getNFCInstance(&status);
    return U_SUCCESS(status) ? found : nullptr;
  }();
  return nfc;
}

// Whether a character is drawn as something else than a mark of its own, per the Unicode tables:
// a control (the controls U+0080 to U+009F end a line where no control below U+0020 is left to do
// so), a format character (the turns of direction, zero-width spaces and joiners, the soft hyphen,
// the byte-order mark, tags), a line or paragraph separator, a space other than U+0020 (no-break,
// fixed-width, ideographic), a character that is drawn as nothing though it has another category
// (variation selectors, the Hangul fillers, the Khmer inherent vowels, the Mongolian variation
// selectors), a private-use character or one the tables do not assign (each drawn as the same box,
// or as nothing), and the two graphic characters drawn blank (the braille blank, the null
// notehead). Two names that differ only by such a character would read the same, or a name would
// turn the message around it.
bool HiddenCharacter(char32_t code) {
  const auto c = static_cast<UChar32>(code);
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    case U_SPACE_SEPARATOR:
      return code != U' ';
    default:
      return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || code == 0x2800 || code == 0x1D159;
  }
}

// Whether a character is a combining mark: drawn on or beside the character before it.
bool CombiningMark(char32_t code) {
  return (U_GET_GC_MASK(static_cast<UChar32>(code)) & U_GC_M_MASK) != 0;
}

std::string CodeEscape(char32_t code) {
  char escaped[16] = {};
  std::snprintf(escaped, sizeof escaped, code > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(code));
  return escaped;
}

std::string ByteEscape(unsigned char byte) {
  char escaped[8] = {};
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
  return escaped;
}

// A piece of what a message shows: a character as it is, an escape, a backslash (doubled or not)
// or the mark of a cut.
struct Piece {
  std::string shown;
  bool escape;  // an escape, a doubled backslash or the mark of a cut
};

// One character of the text to show, decoded.
struct Decoded {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool valid = false;
  char32_t code = 0;
};

// Marks, in a stretch [begin, end) of characters that starts where NFC may cut the text and holds
// no other such place, the characters that make it other than NFC writes it (a letter and a mark
// that NFC writes as one precomposed letter, marks out of their order, a character NFC replaces),
// when it is so: all but its first character when that one is a letter NFC keeps, else all. A name
// written so and the one NFC writes would be drawn alike.
void MarkUnlikeNfc(const std::vector<Decoded>& characters, std::size_t begin, std::size_t end,
                   std::vector<bool>& unlike) {
  const UNormalizer2* nfc = Nfc();
  if (nfc == nullptr || begin == end) return;
  const auto normal = [nfc, &characters](std::size_t from, std::size_t to) {
    std::u16string utf16;
    for (std::size_t i = from; i < to; ++i) {
      const char32_t code = characters[i].code;
      if (code > 0xFFFF) {
        utf16 += static_cast<char16_t>(0xD7C0 + (code >> 10));
        utf16 += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
      } else {
        utf16 += static_cast<char16_t>(code);
      }
    }
    UErrorCode status = U_ZERO_ERROR;
    const UBool yes = unorm2_isNormalized(nfc, utf16.data(), static_cast<int32_t>(utf16.size()), &status);
    return U_SUCCESS(status) && yes;
  };
  if (normal(begin, end)) return;
  const bool keepFirst =
      unorm2_hasBoundaryBefore(nfc, static_cast<UChar32>(characters[begin].code)) && normal(begin, begin + 1);
  for (std::size_t i = keepFirst ? begin + 1 : begin; i < end; ++i) unlike[i] = true;
}

// Adds the pieces that show text[at, end) as a message quotes it. Each character is shown as it is
// unless it is a control, a byte that is not UTF-8, a hidden character, one of a stretch that is
// not as NFC writes it, or a combining mark with no character of its own shown before it to sit on
// (first in the piece, or after an escape or a plain space, where it would be drawn on the quote
// mark, a digit of the escape or as the spacing accent): those are shown by their escape. Without
// the normalizer (its tables failed to load) every combining mark is.
void AppendShown(std::string_view text, std::size_t at, std::size_t end, std::vector<Piece>& pieces) {
  std::vector<Decoded> characters;
  const std::string_view part = text.substr(0, end);
  while (at < end) {
    const Character character = NextCharacter(part, at);
    Decoded decoded{at, character.end, character.valid, 0};
    if (character.valid) decoded.code = CodeOf(text.substr(at, character.end - at));
    characters.push_back(decoded);
    at = character.end;
  }
  // The stretches between the places where NFC may cut the text; a byte that is no UTF-8 is one.
  std::vector<bool> unlike(characters.size(), false);
  const UNormalizer2* nfc = Nfc();
  std::size_t stretch = 0;
  for (std::size_t i = 0; i <= characters.size(); ++i) {
    const bool cut =
        i == characters.size() || !characters[i].valid ||
        (nfc != nullptr && unorm2_hasBoundaryBefore(nfc, static_cast<UChar32>(characters[i].code)));
    if (!cut) continue;
    MarkUnlikeNfc(characters, stretch, i, unlike);
    stretch = i < characters.size() && !characters[i].valid ? i + 1 : i;
  }
  bool afterBase = false;  // whether a character is shown as it is before, not a plain space
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Decoded& c = characters[i];
    const std::string_view bytes = text.substr(c.begin, c.end - c.begin);
    std::string escaped;
    if (!c.valid || c.code < 0x20 || c.code == 0x7F) {
      escaped = ByteEscape(static_cast<unsigned char>(bytes.front()));
    } else if (HiddenCharacter(c.code) || unlike[i] ||
               (CombiningMark(c.code) && (!afterBase || nfc == nullptr))) {
      escaped = CodeEscape(c.code);
    }
    const bool escape = !escaped.empty();
    afterBase = !escape && c.code != U' ';
    pieces.push_back({escape ? std::move(escaped) : std::string(bytes), escape});
  }
}

// SHA-256 of a text: the digest a cut is told by. A digest that a search finds texts alike for (a
// checksum, a short hash) would let two paths that differ in their middle be quoted alike.
std::array<unsigned char, 32> Sha256(std::string_view text) {
  static constexpr std::uint32_t kRounds[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto rotate = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  const auto block = [&](const unsigned char* bytes) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = (std::uint32_t{bytes[4 * i]} << 24) | (std::uint32_t{bytes[4 * i + 1]} << 16) |
             (std::uint32_t{bytes[4 * i + 2]} << 8) | bytes[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t v[8];
    std::copy(state, state + 8, v);
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = v[7] + (rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25)) +
                               ((v[4] & v[5]) ^ (~v[4] & v[6])) + kRounds[i] + w[i];
      const std::uint32_t t2 = (rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22)) +
                               ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
      std::copy_backward(v, v + 7, v + 8);
      v[4] += t1;
      v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) state[i] += v[i];
  };
  std::size_t at = 0;
  for (; at + 64 <= text.size(); at += 64) block(reinterpret_cast<const unsigned char*>(text.data() + at));
  // The last bytes, the bit 1, zeros and the length in bits fill one or two blocks.
  unsigned char last[128] = {};
  const std::size_t rest = text.size() - at;
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), last);
  last[rest] = 0x80;
  const std::size_t blocks = rest + 9 <= 64 ? 1 : 2;
  const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
  for (int i = 0; i < 8; ++i) last[64 * blocks - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t b = 0; b < blocks; ++b) block(last + 64 * b);
  std::array<unsigned char, 32> digest{};
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

// The mark of a cut: the digest of what was left out, so that two texts that differ there are
// quoted differently, and how many characters it holds. It reads as an escape does: a backslash
// before text that spells it is doubled.
constexpr std::string_view kCutOpening = "(#";
constexpr std::size_t kCutDigestDigits = 32;
constexpr std::string_view kCutClosing = " characters)";

// The first kCutDigestDigits hexadecimal digits of the SHA-256 digest of what a cut leaves out.
std::string Digest(std::string_view cut) {
  const std::array<unsigned char, 32> digest = Sha256(cut);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  for (std::size_t i = 0; i < kCutDigestDigits / 2; ++i) {
    digits += kDigits[digest[i] >> 4];
    digits += kDigits[digest[i] & 0x0F];
  }
  return digits;
}

std::string CutMark(std::string_view cut, std::size_t characters) {
  return "\\" + std::string(kCutOpening) + Digest(cut) + ", " + std::to_string(characters) +
         std::string(kCutClosing);
}

// The longest text after a backslash that ReadsAsEscape looks at: the mark of a cut, whose count
// has at most 20 digits.
constexpr std::size_t kLongestEscape = kCutOpening.size() + kCutDigestDigits + 2 + 20 + kCutClosing.size();

static_assert(kPathHeadCharacters + 1 + kLongestEscape + kPathTailCharacters <= kPathExcerptCharacters,
              "a cut path is shorter than a whole one");

// Whether a backslash before this text would read as an escape: "x" and two, "u" and four, or "U"
// and eight upper-case hexadecimal digits, or what the mark of a cut spells.
bool ReadsAsEscape(std::string_view after) {
  const auto digits = [&after](std::size_t from, std::size_t count, std::string_view set) {
    if (after.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
      if (set.find(after[i]) == std::string_view::npos) return false;
    return true;
  };
  constexpr std::string_view kHex = "0123456789ABCDEF";
  if ((after.starts_with('x') && digits(1, 2, kHex)) || (after.starts_with('u') && digits(1, 4, kHex)) ||
      (after.starts_with('U') && digits(1, 8, kHex)))
    return true;
  if (!after.starts_with(kCutOpening) || !digits(kCutOpening.size(), kCutDigestDigits, "0123456789abcdef"))
    return false;
  std::size_t at = kCutOpening.size() + kCutDigestDigits;
  if (after.substr(at, 2) != ", ") return false;
  at += 2;
  const std::size_t count = after.find_first_not_of("0123456789", at);
  return count != std::string_view::npos && count > at && after.substr(count).starts_with(kCutClosing);
}

// The text the pieces show. A backslash stays as it is (a Windows path reads as written) unless
// what is shown after it would make it read as an escape: an escape, a backslash doubled so, or
// what an escape spells; then it is doubled.
std::string Joined(std::vector<Piece>& pieces) {
  // From the end: whether a backslash is doubled depends on what is shown after it.
  std::string after;  // the first characters shown after the piece at hand
  bool escapeAfter = false;
  for (std::size_t i = pieces.size(); i-- > 0;) {
    Piece& piece = pieces[i];
    if (!piece.escape && piece.shown == "\\" && (escapeAfter || ReadsAsEscape(after))) piece = {"\\\\", true};
    escapeAfter = piece.escape;
    after = (piece.shown + after).substr(0, kLongestEscape);
  }
  std::string shown;
  for (const Piece& piece : pieces) shown += piece.shown;
  return shown;
}

std::string Shown(std::string_view text, std::size_t at, std::size_t end) {
  std::vector<Piece> pieces;
  AppendShown(text, at, end, pieces);
  return Joined(pieces);
}

// Where the character after `skipped` characters from `at` starts (or the end of the text).
std::size_t Skip(std::string_view text, std::size_t at, std::size_t skipped) {
  for (std::size_t n = 0; n < skipped && at < text.size(); ++n) at = NextCharacter(text, at).end;
  return at;
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at).end) ++characters;
  return characters;
}

// At most `limit` characters of the value, shown, and when it is longer "... (#", the digest of
// what is left out and its length: "... (#3f9a0c1e7b2d4a6512ab34cd56ef7890, 83 characters)".
std::string Excerpt(std::string_view value, std::size_t limit) {
  const std::size_t characters = CountCharacters(value);
  const std::size_t end = Skip(value, 0, limit);
  std::string shown = Shown(value, 0, end);
  if (characters > limit)
    shown +=
        "... (#" + Digest(value.substr(end)) + ", " + std::to_string(characters) + std::string(kCutClosing);
  return shown;
}

}  // namespace

std::string ValueExcerpt(std::string_view value) {
  return Excerpt(value, kExcerptCharacters);
}

std::string ShownValue(std::string_view value) {
  return Excerpt(value, kShownValueCharacters);
}

std::string PathExcerpt(std::string_view path) {
  const std::size_t characters = CountCharacters(path);
  if (characters <= kPathExcerptCharacters) return Shown(path, 0, path.size());
  const std::size_t cutCharacters = characters - kPathHeadCharacters - kPathTailCharacters;
  const std::size_t head = Skip(path, 0, kPathHeadCharacters);
  const std::size_t tail = Skip(path, head, cutCharacters);
  std::vector<Piece> pieces;
  AppendShown(path, 0, head, pieces);
  pieces.push_back({CutMark(path.substr(head, tail - head), cutCharacters), true});
  AppendShown(path, tail, path.size(), pieces);
  return Joined(pieces);
}

}  // namespace zentrix::ui
