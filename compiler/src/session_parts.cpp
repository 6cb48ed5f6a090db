// Frame scripts larger than one source file may be (the editor's menu script of a large menu) are
// compiled in parts: runs of whole simple statements of at most kMaxSourceBytes each, then the rest
// of the script (see script_parts.h). Only one part's tokens and tree exist at a time.
//
// The parts share one top level, as in a whole compile: it is opened with the names that the
// simple parts' var statements declare and the classes their import statements name (those
// statements are parsed first, alone), and with the last part's statements, whose function
// declarations are hoisted to the start of the list. Each part's code is assembled with a
// constant pool of its own, so the action list is the hoisted functions, then every part, each
// after its ConstantPool record, and one End. No jump leaves a top-level statement, so none crosses
// from one part into another.
#include <utility>

#include "compiler/src/limits.h"
#include "compiler/src/script_parts.h"
#include "compiler/src/session.h"

namespace cobbald {
namespace {

// The messages of a part, their positions counted from its start, moved to `infos` with positions
// counted from the start of the script.
void MoveMessages(InfsMgr& part, const TextPosition& start, const std::string& file, InfsMgr& infos) {
  for (InfMessage message : part.messages()) {
    if (message.file == file && message.line > 0) {
      if (message.line == 1) message.column += start.column - 1;
      message.line += start.line - 1;
    }
    infos.add(std::move(message));
  }
  part.clear();
}

}  // namespace

bool Session::buildInParts(const std::string& text, const std::string& file, int sceneNumber,
                           const ParseOptions& options, std::vector<std::uint8_t>& bytes, InfsMgr& infos) {
  // The caller may stop the compile before any statement: the script's parts are left then, with
  // the stop as the message (no code).
  Diagnostics told(infos);
  const auto stop = [&](Diagnostics& to) {
    if (!stopAsked()) return false;
    to.error(file, SourcePos{}, kCobbaldStoppedText);
    return true;
  };
  if (stop(told)) return false;
  std::optional<ScriptParts> split = SplitScript(text, kMaxSourceBytes);
  if (!split) {
    Diagnostics(infos).error(file, SourcePos{},
                             "Script is larger than " + std::to_string(kMaxSourceBytes) +
                                 " bytes, and one of its statements, or its part from the first "
                                 "statement that is not a simple one, is larger too");
    return false;
  }
  InfsMgr scratch;  // one part's messages, moved to infos with their positions made whole
  Diagnostics d(scratch);
  InfsMgr ignored;  // declarations are parsed alone first; their part reports their faults
  Diagnostics quiet(ignored);

  // The top level: the simple parts' declared names and imports, then the last part.
  std::vector<std::string> declared;
  std::vector<Node*> top;
  StatementReader imports(text, file, options, quiet);
  for (const ScriptPart& statement : split->declarations) {
    if (stop(told)) return false;
    if (statement.import) {
      imports.lex(statement.begin, statement.end);
      imports.next(top);
      continue;
    }
    StatementReader reader(text, file, options, quiet);
    reader.lex(statement.begin, statement.end);
    std::vector<Node*> nodes;
    reader.next(nodes);
    for (Node* n : nodes)
      if (n->kind == NodeKind::Var) declared.insert(declared.end(), n->names.begin(), n->names.end());
  }
  const ScriptPart& lastPart = split->parts.back();
  TextPosition lastStart;
  lastStart.advanceTo(text, lastPart.begin);
  StatementReader last(text, file, options, d);
  last.lex(lastPart.begin, lastPart.end);
  while (!last.atEnd() && last.next(top)) {
    if (stop(told)) return false;
  }

  SceneLookup scenes = sceneLookup(sceneNumber);
  Emitter emitter(*this, d, settings_, scenes, file);
  emitter.openTopLevel(top, declared);
  // One part's code as an action list after the lists before it (only the last keeps its End);
  // nothing once there are errors.
  auto assemble = [&](const CodeBlock& block, bool isLast) {
    if (d.errors() > 0) return;
    AssemblyError error;
    std::optional<std::vector<std::uint8_t>> list = AssembleList(block, error);
    if (!list) {
      d.error(file, error.pos, error.text);
      return;
    }
    if (!isLast) list->pop_back();
    bytes.insert(bytes.end(), list->begin(), list->end());
  };
  CodeBlock hoisted;
  emitter.emitHoisted(hoisted);
  if (hoisted.size() > 0) assemble(hoisted, false);
  MoveMessages(scratch, lastStart, file, infos);

  TextPosition start;
  bool stopped = false;
  for (std::size_t i = 0; i + 1 < split->parts.size() && !stopped; ++i) {
    if (d.errors() >= kMaxErrorsPerFile) break;
    const ScriptPart& part = split->parts[i];
    start.advanceTo(text, part.begin);
    StatementReader reader(text, file, options, d);
    reader.lex(part.begin, part.end);
    CodeBlock block;
    std::vector<Node*> statements;
    while (!reader.atEnd()) {
      if ((stopped = stop(d))) break;
      statements.clear();
      if (!reader.next(statements)) break;
      for (Node* n : statements) emitter.emitTopStatement(n, block);
    }
    assemble(block, false);
    MoveMessages(scratch, start, file, infos);
  }
  CodeBlock block;
  for (Node* n : top) {
    if (stopped || (stopped = stop(d))) break;
    emitter.emitTopStatement(n, block);
  }
  assemble(block, true);
  MoveMessages(scratch, lastStart, file, infos);
  emitter.closeTopLevel();
  return d.errors() == 0;
}

}  // namespace cobbald
