#include "platform/flashplayer/page_scripts.h"

#include <zlib.h>

#include <regex>

namespace zentrix::flashplayer {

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
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), level) != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

std::string CarrierLine(std::string_view name, const std::vector<std::uint8_t>& bytes, bool deflated) {
  std::string quoted = "\"";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  quoted += '"';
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
  if (!std::regex_search(text, m, kChunkChoice)) {
    build.error = "the loader's choice of script chunk was not found";
    return build;
  }
  const std::string chunk_id = m[1];
  if (!std::regex_search(text, m, kWasmChoice)) {
    build.error = "the loader's choice of wasm module was not found";
    return build;
  }
  const std::string wasm_id = m[1];
  // Chunk file names: "core.ruffle."+{id:"hash",...}[e]+".js".
  if (std::regex_search(text, m, std::regex("[{,]" + chunk_id + R"(:"([0-9a-f]+)\")")))
    build.chunk = "core.ruffle." + m[1].str() + ".js";
  // Module files: <id>(e,n,a){e.exports=a.p+"<hash>.wasm"}.
  if (std::regex_search(
          text, m,
          std::regex("[^0-9]" + wasm_id + R"(\(\w+,\w+,\w+\)\{\w+\.exports=\w+\.p\+"([0-9a-f]+\.wasm)\")")))
    build.wasm = m[1];
  if (build.chunk.empty())
    build.error = "the file of script chunk " + chunk_id + " was not found";
  else if (build.wasm.empty())
    build.error = "the file of wasm module " + wasm_id + " was not found";
  return build;
}

}  // namespace zentrix::flashplayer
