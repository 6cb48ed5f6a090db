#pragma once
// Files for the web player of a published page, carried in scripts: a page opened from disk may
// load scripts beside it with script elements, while browsers refuse it fetch() and
// XMLHttpRequest of file: addresses. A carrier script hands the bytes of one file to the page's
// page.js: `zentrixPlayerFile("<name>", "<base64>", "<encoding>");`, the name relative to the
// script, the encoding "deflate" (a zlib stream, inflated by the browser) or "" (the bytes as
// they are).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrix::flashplayer {

// RFC 4648 base64 with padding.
std::string Base64(const std::vector<std::uint8_t>& bytes);

// The bytes as one zlib stream at a zlib level from 1 (fastest) to 9 (smallest); nullopt when
// zlib fails.
std::optional<std::vector<std::uint8_t>> DeflateBytes(const std::vector<std::uint8_t>& bytes, int level = 9);

// One call of zentrixPlayerFile with a line break. The name is written as a JSON string in which
// control characters, U+2028, U+2029, '<' and '>' are \u escapes: it stays data wherever the line
// is read (no line ends inside it, no "</script>" or "<!--" appears).
std::string CarrierLine(std::string_view name, const std::vector<std::uint8_t>& bytes, bool deflated);

// The files of the web player's build that uses the WebAssembly extensions of current browsers
// (the package holds that build and one without them), named in its loader script (ruffle.js):
// the script chunk and the wasm module the loader asks for when the extensions are there.
struct ExtensionBuild {
  std::string chunk;  // "core.ruffle.<hash>.js"
  std::string wasm;   // "<hash>.wasm"
  std::string error;  // empty when both were found; else what is missing
};
ExtensionBuild FindExtensionBuild(std::string_view loader);

}  // namespace zentrix::flashplayer
