/*
 * Turns a file's bytes into one carrier script line, with Base64 encoding them (DeflateBytes can
 * zlib-compress them first) and CarrierLine wrapping the name and text in a zentrixPlayerFile
 * call. FindExtensionBuild is separate: it uses regular expressions to find, in a loader script,
 * the ids of the chunk and wasm module chosen when the extensions are present, then the file names
 * those ids map to.
 */
#include "platform/flashplayer/page_scripts.h"

#include <zlib.h>

#include <regex>

namespace zentrix::flashplayer {

// Packs each three bytes into 24 bits and writes four 6-bit digits: "Man" (0x4D616E) gives "TWFu".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | unsigned(bytes[i + 2]);
    text += kDigits[v >> 18];
    text += kDigits[(v >> 12) & 63];
    text += kDigits[(v >> 6) & 63];
    text += kDigits[v & 63];
  }
  // One or two bytes remain; the missing bytes count as zero and their digits become '=', so a
  // lone "M" gives "TQ==".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = unsigned(bytes[i]) << 16 | (two ? unsigned(bytes[i + 1]) << 8 : 0u);
    text += kDigits[v >> 18];
    text += kDigits[(v >> 12) & 63];
    text += two ? kDigits[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> DeflateBytes(const std::vector<std::uint8_t>& bytes, int level) {
  // compressBound is zlib's worst-case output size for this input, so the buffer is never too
  // small; compress2 rewrites size to the bytes used.
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), level) != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

std::string CarrierLine(std::string_view name, const std::vector<std::uint8_t>& bytes, bool deflated) {
  // Only data: every character that could end the string or its line, or close or open markup
  // around a script (control characters, U+2028, U+2029, '<' of "</script>" and "<!--"), is a
  // \u escape.
  static const char kHex[] = "0123456789abcdef";
  const auto escape = [&](unsigned code, std::string& out) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 15];
  };
  std::string quoted = "\"";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F || c == '<' || c == '>') {
      escape(byte, quoted);
    } else if (byte == 0xE2 && i + 2 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(name[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(name[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 arrive as the UTF-8 bytes E2 80 A8 and E2 80 A9; all three become one
      // escape, and the two continuation bytes are skipped.
      escape(static_cast<unsigned char>(name[i + 2]) == 0xA8 ? 0x2028 : 0x2029, quoted);
      i += 2;
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  // Base64 text holds only letters, digits, '+', '/' and '=', so it needs no escaping inside its
  // quotes.
  return "zentrixPlayerFile(" + quoted + ", \"" + Base64(bytes) + "\", \"" + (deflated ? "deflate" : "") +
         "\");\n";
}

ExtensionBuild FindExtensionBuild(std::string_view loader) {
  ExtensionBuild build;
  const std::string text(loader);
  std::smatch m;
  // The loader's choice: extensions ? chunk A and module A : chunk B and module B.
  static const std::regex kChunkChoice(R"(\?\w+\.e\((\d+)\)\.then\(\(\)=>\w+\(\1\)\):\w+\.e\((\d+)\))");
  static const std::regex kWasmChoice(R"(\?new URL\(\w+\((\d+)\),\w+\.\w+\):new URL\(\w+\((\d+)\))");
  // The back-reference \1 requires the then() to load the same id as the first .e(); group 1 is
  // the chunk picked when the extensions are there.
  if (!std::regex_search(text, m, kChunkChoice)) {
    build.error = "the loader's choice of script chunk was not found";
    return build;
  }
  const std::string chunk_id = m[1];
  if (!std::regex_search(text, m, kWasmChoice)) {
    build.error = "the loader's choice of wasm module was not found";
    return build;
  }
  // The leading [{,] and [^0-9] below keep an id from matching the tail of a longer number, so id
  // 12 does not hit 112.
  const std::string wasm_id = m[1];
  // Chunk file names: "core.ruffle."+{id:"hash",...}[e]+".js".
  if (std::regex_search(text, m, std::regex("[{,]" + chunk_id + R"(:"([0-9a-f]+)\")")))
    build.chunk = "core.ruffle." + m[1].str() + ".js";
  // Module files: <id>(e,n,a){e.exports=a.p+"<hash>.wasm"}.
  if (std::regex_search(
          text, m,
          std::regex("[^0-9]" + wasm_id + R"(\(\w+,\w+,\w+\)\{\w+\.exports=\w+\.p\+"([0-9a-f]+\.wasm)\")")))
    build.wasm = m[1];
  // A missing chunk is reported before a missing module.
  if (build.chunk.empty())
    build.error = "the file of script chunk " + chunk_id + " was not found";
  else if (build.wasm.empty())
    build.error = "the file of wasm module " + wasm_id + " was not found";
  return build;
}

}  // namespace zentrix::flashplayer
