#pragma once
// The code of frame-script statements kept from one build to the next. A menu script is a long list
// of statements of which an edit changes one or two: a statement met again with the same text, in
// a script of the same file and scene whose top level declares the same names, takes its code from
// here instead of being parsed and emitted again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/src/assembler.h"

namespace cobbald {

// Source text of the statements kept at most, over all scripts. Their code takes some times as much
// (up to about 30 times for lists of one-digit numbers); past it no more are kept until a build
// drops the ones no longer used.
inline constexpr std::size_t kMaxCachedStatementBytes = 1u << 20;

// Scripts whose statements are kept at most; one more (a compiler used for many scripts between
// two builds) starts the cache anew.
inline constexpr std::size_t kMaxCachedScripts = 64;

struct CachedStatement {
  CodeBlock code;
  std::vector<std::string> declared;  // names it declares at the top level (a var statement's)
  std::vector<std::string> classes;   // classes it resolved, marked used again when it is reused
  std::uint64_t build = 0;            // the last build that used it
};

class StatementCache {
 public:
  // Looks strings up by view, without making one.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  struct Script {
    std::string names;  // the top-level names and imports its statements were emitted with
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> statements;
    std::uint64_t build = 0;
  };

  // The statements kept for the next script of this build, compiled from a file for a scene.
  // Builds compile their scripts in the same order, so a script finds the statements of the one
  // compiled in its place the build before (whose top level is checked before they are used).
  Script& nextScript(const std::string& file, int sceneNumber);
  // The statement with exactly this text (from its first token to its ';'), marked used by this
  // build; nullptr when none is kept.
  CachedStatement* find(Script& script, std::string_view text);
  // True while a statement of this many bytes of text can be kept.
  bool hasRoom(std::size_t textBytes) const { return bytes_ + textBytes <= kMaxCachedStatementBytes; }
  // Keeps a statement's code (there must be room); the one kept already for the same text stays.
  CachedStatement* store(Script& script, std::string_view text, CachedStatement statement);
  // Drops every statement of the script.
  void forget(Script& script);

  // A new build: what the build before did not use goes.
  void startBuild();
  void clear();
  std::size_t size() const;

 private:
  std::map<std::tuple<std::string, int, int>, Script> scripts_;  // (file, scene, place in the build)
  std::uint64_t build_ = 1;
  int scriptsThisBuild_ = 0;
  std::size_t bytes_ = 0;  // text of the kept statements
};

}  // namespace cobbald
