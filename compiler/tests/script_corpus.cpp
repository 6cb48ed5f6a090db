/*
 * Finds the corpus scripts and reads their header comments into CorpusScript settings. It also
 * maps class names and includes to file paths for the compiler, and compiles a script with its
 * classes into a one-frame test movie. LoadCorpusScript supplies the kind, version and link that
 * BuildCorpusMovie uses. FindTestClass and ResolveTestInclude are passed to the compiler's
 * initialize and write a path into the caller's buffer.
 */
#include "compiler/tests/script_corpus.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cobbald::testing {

std::filesystem::path ScriptsDir() {
  return COBBALD_SCRIPTS_DIR;
}

// Lists only top-level scripts, by stem and sorted; a missing folder gives an empty list through
// ec instead of throwing.
std::vector<std::string> CorpusNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScriptsDir(), ec))
    if (entry.path().extension() == ".as") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

CorpusScript LoadCorpusScript(const std::string& name) {
  CorpusScript s;
  s.name = name;
  s.path = ScriptsDir() / (name + ".as");
  // A missing file leaves the text empty and every setting at its default.
  std::ifstream in(s.path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  s.text = text.str();
  std::istringstream lines(s.text);
  std::string line;
  // Finds "// key:" anywhere on the line and takes the rest; key.size() + 4 skips the "// " and
  // the colon. So "// frames: 4" gives "4", with one leading space and any trailing CR or LF
  // removed.
  auto value = [&](const std::string& key, std::string& out) {
    std::size_t at = line.find("// " + key + ":");
    if (at == std::string::npos) return false;
    out = line.substr(at + key.size() + 4);
    if (!out.empty() && out[0] == ' ') out.erase(0, 1);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
    return true;
  };
  // The first matching key wins on each line. Expect lines add up in order, mouse steps join with
  // "; ", and a later kind, frames or version overrides an earlier one. stoi throws on a
  // non-numeric value, and an unknown kind means frame.
  while (std::getline(lines, line)) {
    std::string v;
    if (value("expect", v))
      s.expected.push_back(v);
    else if (value("kind", v))
      s.kind = v == "button" ? BUTTON_ACTIONS : v == "clip" ? CLIP_EVENT_ACTIONS : FRAME_ACTIONS;
    else if (value("mouse", v))
      s.mouse += (s.mouse.empty() ? "" : "; ") + v;
    else if (value("frames", v))
      s.frames = std::stoi(v);
    else if (value("version", v))
      s.version = std::stoi(v);
    else if (value("link", v)) {
      // With no space, find gives npos, npos + 1 wraps to 0, and linkClass becomes the whole
      // value, the same as linkId.
      s.linkId = v.substr(0, v.find(' '));
      s.linkClass = v.substr(v.find(' ') + 1);
    }
  }
  return s;
}

namespace {
// Fails when the path is not a regular file or size is not positive. Otherwise it copies at most
// size - 1 characters and always ends the buffer with a NUL.
bool CopyOut(const std::filesystem::path& path, char* result, int size) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || size <= 0) return false;
  std::string text = path.string();
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(result, text.data(), n);
  result[n] = 0;
  return true;
}
}  // namespace

// Dots become folders under classes, so shapes.Circle maps to classes/shapes/Circle.as.
bool FindTestClass(const char* className, char* result, const char* /*currentFile*/, int size) {
  std::string relative = className;
  std::replace(relative.begin(), relative.end(), '.', '/');
  return CopyOut(ScriptsDir() / "classes" / (relative + ".as"), result, size);
}

// An absolute path is used as-is. A relative one is resolved against the folder of first, or of
// second when first is null or empty, and fails when neither is given.
bool ResolveTestInclude(const char* path, const char* first, char* result, const char* second, int size) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return CopyOut(p, result, size);
  std::string reference = first && *first ? first : second ? second : "";
  if (reference.empty()) return false;
  return CopyOut(std::filesystem::path(reference).parent_path() / p, result, size);
}

CompiledMovie BuildCorpusMovie(const CorpusScript& script) {
  CompiledMovie out;
  SWFCompiler compiler(script.version, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindTestClass, ResolveTestInclude, nullptr);
  BinCode code;
  std::string path = script.path.string();
  out.result = compiler.Build(script.kind, path.data(), code, out.infos, 1, nullptr);
  Bytes registration;
  // Loads the linked class, then compiles an Object.registerClass call as frame code. Its messages
  // are kept only if that compile fails, while its bytes are taken either way.
  if (!script.linkClass.empty()) {
    char* name = const_cast<char*>(script.linkClass.c_str());
    compiler.LoadClass(name);
    BinCode bound;
    InfsMgr boundInfos;
    std::string text = "Object.registerClass(\"" + script.linkId + "\", " + script.linkClass + ");";
    if (compiler.BuildText(FRAME_ACTIONS, text, path, bound, boundInfos, 1) != 0)
      out.infos.append(boundInfos);
    registration.assign(bound.getBin(), bound.getBin() + bound.binSize());
  }
  Bytes bytes(code.getBin(), code.getBin() + code.binSize());
  TestMovie movie(script.version);
  for (void* pos = compiler.GetFirstClassPosition(); pos;) {
    SWFClassInf info;
    compiler.GetNextClass(info, pos);
    if (info.status != 0) {
      // A nonzero build result is kept; otherwise the first failing class's status becomes the
      // result. Classes with code are added to the movie even then.
      out.result = out.result ? out.result : info.status;
      out.infos.append(info.infos);
    }
    if (info.hasCode)
      movie.addClass(info.className, Bytes(info.code.getBin(), info.code.getBin() + info.code.binSize()));
  }
  // Any failure returns before a movie is built, so swf stays empty.
  if (out.result != 0) return out;
  int square = movie.defineRectangle(100, 100, 0x3366CC);
  if (!registration.empty()) movie.addLinkedSprite(square, script.linkId, registration);
  // Frame code goes on the main timeline, button code into a button, and clip code onto a placed
  // sprite. The same rectangle is the shape in each case.
  if (script.kind == FRAME_ACTIONS) {
    movie.doAction(bytes);
  } else if (script.kind == BUTTON_ACTIONS) {
    int button = movie.defineButton(square, bytes);
    movie.place(button, 1, 0, 0, "button");
  } else {
    int sprite = movie.defineSprite(square);
    movie.place(sprite, 1, 0, 0, "clip", bytes);
  }
  movie.showFrame();
  out.swf = movie.finish();
  return out;
}

}  // namespace cobbald::testing
