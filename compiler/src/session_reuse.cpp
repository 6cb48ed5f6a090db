// Frame scripts compiled with the code of the statements compiled before: each top-level
// statement is looked up by its text in the statement cache; the others are parsed and emitted,
// each into a block of its own, and kept; the blocks are assembled together as one list.
//
// The bytes are those of a whole compile. A statement is kept only when its code can depend on
// nothing but its text and the top level's declared names and imports:
//  - it is an expression or var statement that ends at its ';' (its parse never looks past it),
//  - it left the top level as it found it (no typed variable, no exit code taken),
//  - it asked the movie for no scene or label, and reported nothing.
// The classes it resolved are kept with it and marked used when it is reused; the cache is
// emptied with the class table, so they resolve as they did. A message, or a block ending in a
// push the next block would join, compiles the script whole.
#include <deque>
#include <string_view>

#include "compiler/src/session.h"
#include "compiler/src/statement_scan.h"

namespace cobbald {
namespace {

bool Storable(const std::vector<Node*>& parsed) {
  return parsed.size() == 1 && parsed.front()->file.empty() &&
         (parsed.front()->kind == NodeKind::ExprStmt || parsed.front()->kind == NodeKind::Var);
}

// One top-level statement of the script: its code from the cache, or its parsed nodes.
struct Piece {
  CachedStatement* cached = nullptr;
  std::vector<Node*> parsed;
  std::string_view text;  // set when the statement may be kept
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Session::buildReusing(const std::string& text,
                                                               const std::string& file, int sceneNumber,
                                                               const ParseOptions& options,
                                                               StatementCache::Script* part) {
  reused_ = 0;
  StatementCache::Script& script = part ? *part : statements_.nextScript(file, sceneNumber);
  InfsMgr messages;  // any message: the script is compiled whole, and reports it there
  Diagnostics d(messages);
  StatementReader reader(text, file, options, d);

  // Pass 1: the statements, from the cache or parsed; the top level's names from both. Statements
  // are found on the text while they are simple ones (each one not in the cache lexed alone),
  // then on the tokens of the rest.
  std::vector<Piece> pieces;
  std::vector<Node*> parsed;
  std::vector<std::string> cachedDeclared;
  bool reused = false;
  auto reuse = [&](CachedStatement* hit) {
    cachedDeclared.insert(cachedDeclared.end(), hit->declared.begin(), hit->declared.end());
    pieces.push_back(Piece{hit, {}, {}});
    reused = true;
  };
  auto add = [&](Piece&& piece) {
    parsed.insert(parsed.end(), piece.parsed.begin(), piece.parsed.end());
    pieces.push_back(std::move(piece));
  };
  std::size_t at = SourceStart(text);
  for (;;) {
    bool newline = false;
    at = SkipBlank(text, at, newline);
    if (at == kNoEnd) return std::nullopt;
    if (at == text.size()) break;
    const std::size_t end = SimpleStatementEndInText(text, at);
    if (end == kNoEnd) break;
    const std::string_view slice = std::string_view(text).substr(at, end + 1 - at);
    if (CachedStatement* hit = statements_.find(script, slice)) {
      reuse(hit);
      at = end + 1;
      continue;
    }
    reader.lex(at, end + 1);
    Piece piece;
    if (!reader.next(piece.parsed) || !messages.messages().empty()) return std::nullopt;
    if (!reader.atEnd()) break;  // not one statement after all: parsed again below
    at = end + 1;
    if (piece.parsed.empty()) continue;  // an empty statement
    if (Storable(piece.parsed)) piece.text = slice;
    add(std::move(piece));
  }
  if (at < text.size()) {
    reader.lex(at, text.size());
    if (!messages.messages().empty()) return std::nullopt;
  }
  const std::vector<Token>& tokens = reader.tokens();
  while (!reader.atEnd()) {
    const std::size_t first = reader.position();
    const std::size_t end = SimpleStatementEnd(tokens, first);
    std::string_view slice;
    if (end != kNoEnd) {
      slice =
          std::string_view(text).substr(tokens[first].offset, tokens[end].offset + 1 - tokens[first].offset);
      if (CachedStatement* hit = statements_.find(script, slice)) {
        reuse(hit);
        reader.seek(end + 1);
        continue;
      }
    }
    Piece piece;
    if (!reader.next(piece.parsed) || !messages.messages().empty()) return std::nullopt;
    if (piece.parsed.empty()) continue;  // an empty statement
    if (end != kNoEnd && reader.position() == end + 1 && Storable(piece.parsed)) piece.text = slice;
    add(std::move(piece));
  }

  bool movieAsked = false;
  SceneLookup scenes = sceneLookup(sceneNumber, &movieAsked);
  Emitter emitter(*this, d, settings_, scenes, file);
  emitter.openTopLevel(parsed, cachedDeclared);
  std::string names = emitter.topLevelNames();
  if (names != script.names) {
    // The statements kept were emitted with other names: none of them stands.
    statements_.forget(script);
    script.names = std::move(names);
    if (reused) {
      emitter.closeTopLevel();
      return buildReusing(text, file, sceneNumber, options, &script);
    }
  }
  CodeBlock hoisted;
  emitter.emitHoisted(hoisted);

  // Pass 2: the code, block by block.
  std::vector<const CodeBlock*> blocks{&hoisted};
  std::deque<CodeBlock> fresh;
  bool whole = !messages.messages().empty();
  for (Piece& piece : pieces) {
    if (whole) break;
    if (piece.cached) {
      if (!emitter.topLevelPristine()) {
        // Kept statements stand only for a top level as it was opened.
        statements_.forget(script);
        whole = true;
        break;
      }
      for (const std::string& cls : piece.cached->classes) markUsed(cls);
      blocks.push_back(&piece.cached->code);
      continue;
    }
    const bool pristine = emitter.topLevelPristine();
    std::vector<std::string> resolved;
    resolvedLog_ = &resolved;
    movieAsked = false;
    CodeBlock block;
    for (Node* n : piece.parsed) emitter.emitTopStatement(n, block);
    resolvedLog_ = nullptr;
    if (!messages.messages().empty()) {
      whole = true;
      break;
    }
    CachedStatement* kept = nullptr;
    if (!piece.text.empty() && pristine && emitter.topLevelPristine() && !movieAsked &&
        statements_.hasRoom(piece.text.size()))
      kept = statements_.store(
          script, piece.text,
          CachedStatement{std::move(block), piece.parsed.front()->names, std::move(resolved), 0});
    blocks.push_back(kept ? &kept->code : &fresh.emplace_back(std::move(block)));
  }
  emitter.closeTopLevel();
  if (whole) return std::nullopt;
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
    if (blocks[i]->endsWithOpenPush()) return std::nullopt;
  AssemblyError error;
  std::optional<std::vector<std::uint8_t>> bytes = AssembleBlocks(blocks, error);
  if (bytes)
    for (const Piece& piece : pieces) reused_ += piece.cached ? 1 : 0;
  return bytes;
}

}  // namespace cobbald
