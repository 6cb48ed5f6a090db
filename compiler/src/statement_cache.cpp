/*
 * Keeps statement code per script from build to build, keyed by file, scene and the script's place
 * in the build, and counts the text bytes kept. Each nextScript, find and store stamps the current
 * build number, and startBuild then drops what the build before did not stamp.
 */
#include "compiler/src/statement_cache.h"

namespace cobbald {

StatementCache::Script& StatementCache::nextScript(const std::string& file, int sceneNumber) {
  std::tuple<std::string, int, int> key{file, sceneNumber, scriptsThisBuild_++};
  // A key not seen before, once the limit is reached, empties the whole cache rather than evicting
  // one script.
  if (scripts_.size() >= kMaxCachedScripts && !scripts_.count(key)) clear();
  Script& s = scripts_[std::move(key)];
  s.build = build_;
  return s;
}

CachedStatement* StatementCache::find(Script& script, std::string_view text) {
  auto it = script.statements.find(text);
  if (it == script.statements.end()) return nullptr;
  it->second.build = build_;
  return &it->second;
}

CachedStatement* StatementCache::store(Script& script, std::string_view text, CachedStatement statement) {
  statement.build = build_;
  auto [it, added] = script.statements.try_emplace(std::string(text), std::move(statement));
  // A duplicate text keeps the old entry and adds no bytes.
  if (added) bytes_ += text.size();
  return &it->second;
}

void StatementCache::forget(Script& script) {
  for (const auto& [text, statement] : script.statements) bytes_ -= text.size();
  script.statements.clear();
}

void StatementCache::startBuild() {
  const std::uint64_t previous = build_++;
  scriptsThisBuild_ = 0;
  for (auto s = scripts_.begin(); s != scripts_.end();) {
    auto& statements = s->second.statements;
    for (auto it = statements.begin(); it != statements.end();) {
      // With build_ at 5, previous is 5 and build_ becomes 6, so entries last stamped in build 4
      // or earlier are dropped.
      if (it->second.build < previous) {
        bytes_ -= it->first.size();
        it = statements.erase(it);
      } else {
        ++it;
      }
    }
    if (s->second.build < previous && statements.empty())
      s = scripts_.erase(s);
    else
      ++s;
  }
}

void StatementCache::clear() {
  scripts_.clear();
  bytes_ = 0;
}

std::size_t StatementCache::size() const {
  std::size_t n = 0;
  for (const auto& [key, script] : scripts_) n += script.statements.size();
  return n;
}

}  // namespace cobbald
