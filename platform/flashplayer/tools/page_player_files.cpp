// page_player_files FROM WEB TO [MODULE_SCRIPT]: makes TO the player folder of a published page
// from the web player package FROM and our page script WEB/page.js: the loader (ruffle.js), the
// script chunk of the build for current browsers' WebAssembly extensions, its wasm module carried
// deflated in "<module>.js" (page_scripts.h), the licences and page.js (after a line that names
// the module); nothing else. Any earlier content of TO goes first. With MODULE_SCRIPT, also writes
// there the line that names the module alone: the control's page (host.js) reads it to fetch and
// compile the module while the loader is still on its way. Exit 1 with a message when something is
// missing or cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/flashplayer/page_scripts.h"

namespace fs = std::filesystem;
using zentrix::flashplayer::CarrierLine;

namespace {

bool Read(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  return bool(out);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "page_player_files: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Fail("usage: page_player_files FROM WEB TO [MODULE_SCRIPT]");
  const fs::path from = argv[1], web = argv[2], to = argv[3];
  std::vector<std::uint8_t> loader;
  if (!Read(from / "ruffle.js", loader)) return Fail("cannot read " + (from / "ruffle.js").string());
  const auto build = zentrix::flashplayer::FindExtensionBuild(
      std::string_view(reinterpret_cast<const char*>(loader.data()), loader.size()));
  if (!build.error.empty()) return Fail((from / "ruffle.js").string() + ": " + build.error);

  std::error_code error;
  fs::remove_all(to, error);
  fs::create_directories(to, error);
  if (error) return Fail("cannot make " + to.string() + ": " + error.message());
  for (const fs::path& file :
       {from / "ruffle.js", from / build.chunk, from / "LICENSE_APACHE", from / "LICENSE_MIT"}) {
    if (!fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, error))
      return Fail("cannot copy " + file.string() + ": " + error.message());
  }
  // page.js, after a line naming the module, which it then loads at once.
  const std::string module_line = "window.zentrixPlayerModule = \"" + build.wasm + "\";\n";
  std::vector<std::uint8_t> page;
  if (!Read(web / "page.js", page)) return Fail("cannot read " + (web / "page.js").string());
  if (!Write(to / "page.js", module_line + std::string(page.begin(), page.end())))
    return Fail("cannot write " + (to / "page.js").string());
  if (argc == 5 && !Write(argv[4], module_line)) return Fail(std::string("cannot write ") + argv[4]);
  std::vector<std::uint8_t> wasm;
  if (!Read(from / build.wasm, wasm)) return Fail("cannot read " + (from / build.wasm).string());
  const auto deflated = zentrix::flashplayer::DeflateBytes(wasm);
  if (!deflated) return Fail("cannot compress " + build.wasm);
  if (!Write(to / (build.wasm + ".js"), CarrierLine(build.wasm, *deflated, true)))
    return Fail("cannot write " + (to / (build.wasm + ".js")).string());
  return 0;
}
