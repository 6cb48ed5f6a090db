#pragma once
// The script corpus under tests/scripts: each .as file holds one behaviour and, in comments,
// what it needs and what it must trace:
//   // kind: frame | button | clip     (default frame)
//   // mouse: click 50 50               (harness mouse steps, for button and clip scripts)
//   // frames: 4                        (frames to play, default 3)
//   // version: 8                       (SWF version, default 8)
//   // link: <linkage id> <class>       (a library clip exported under the id, bound to the class)
//   // expect: <one trace line>         (in order; "// expect:" alone expects an empty line)
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/swf_compiler.h"
#include "compiler/tests/test_movie.h"

namespace cobbald::testing {

struct CorpusScript {
  std::filesystem::path path;
  std::string name;
  std::string text;
  _CODE_TYPE kind = FRAME_ACTIONS;
  std::string mouse;
  int frames = 3;
  int version = 8;
  std::vector<std::string> expected;
  std::string linkId, linkClass;
};

std::filesystem::path ScriptsDir();
std::vector<std::string> CorpusNames();
CorpusScript LoadCorpusScript(const std::string& name);

// Class look-up over tests/scripts/classes (a.b.C -> classes/a/b/C.as).
bool FindTestClass(const char* className, char* result, const char* currentFile, int size);
// #include look-up relative to the including file.
bool ResolveTestInclude(const char* path, const char* first, char* result, const char* second, int size);

struct CompiledMovie {
  int result = 0;
  InfsMgr infos;
  Bytes swf;
};

// Compiles the script (and the classes it uses) and builds its movie.
CompiledMovie BuildCorpusMovie(const CorpusScript& script);

}  // namespace cobbald::testing
