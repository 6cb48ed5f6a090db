#pragma once
// Turns the emitter's instruction stream into action bytes: binds labels, patches jump offsets
// and region sizes (With, Try, function bodies), builds the constant pool shared by a list and
// the functions nested in it, merges adjacent pushes and splits pushes that would overflow.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/src/actions.h"
#include "compiler/src/diagnostics.h"

namespace cobbald {

struct Label {
  int id = -1;
};

// One action list or function body under construction.
class CodeBlock {
 public:
  // One instruction. Records without a payload keep only their code; the others (and the
  // Function and Try headers) keep their record in records_, so an item stays small.
  struct Item {
    enum Kind : std::uint8_t { Record, Jump, Bind, Function, With, Try } kind = Record;
    std::uint8_t code = 0;  // Record, Jump (Jump or If)
    int record = -1;        // index into records_; -1 for a record without payload
    int label = -1;         // Jump target, Bind, With end
    int catchLabel = -1, finallyLabel = -1, endLabel = -1;  // Try
    std::unique_ptr<CodeBlock> body;                        // Function
    SourcePos pos;
  };

  Label newLabel();
  void bind(Label label);
  void emit(Op op);
  void emit(Action action);
  void push(PushValue value);
  // About this many values are pushed next (a call's arguments): their push takes room for them
  // at once instead of growing value by value.
  void expectPushes(std::size_t count) { pushHint_ = count; }
  void pushString(const std::string& text) { push(PushValue::Str(text)); }
  void pushInt(std::int32_t v) { push(PushValue::Int(v)); }
  void pushNumber(double v);
  void pushRegister(int r) { push(PushValue::Reg(r)); }
  void storeRegister(int r);
  void jump(Label target, SourcePos pos) { branch(Op::Jump, target, pos); }
  void jumpIf(Label target, SourcePos pos) { branch(Op::If, target, pos); }
  // A With whose body runs from here to end.
  void with(Label end, SourcePos pos);
  // A Try whose regions are [after header, catchStart), [catchStart, finallyStart), [finallyStart, end).
  void tryRegion(Action header, Label catchStart, Label finallyStart, Label end, SourcePos pos);
  // DefineFunction(2) with its header (codeSize is filled in); returns the body to fill.
  CodeBlock& function(Action header, SourcePos pos);

  const std::vector<Item>& items() const { return items_; }
  // The last item is a push the next push would join.
  bool endsWithOpenPush() const { return pushOpen_; }
  int labelCount() const { return labels_; }
  std::size_t size() const { return items_.size(); }
  // The record of an item: its kept record, or a bare action for a record without payload.
  Action record(const Item& item) const;
  const Action* payloadRecord(const Item& item) const {
    return item.record >= 0 ? &records_[static_cast<std::size_t>(item.record)] : nullptr;
  }
  // The header record of the item at index (a Function or Try item), to fill in afterwards.
  Action& headerAt(std::size_t itemIndex) {
    return records_[static_cast<std::size_t>(items_[itemIndex].record)];
  }

 private:
  void branch(Op op, Label target, SourcePos pos);
  int keep(Action action);
  std::vector<Item> items_;
  std::vector<Action> records_;
  int labels_ = 0;
  bool pushOpen_ = false;  // the last item is a Push nothing jumps into
  std::size_t pushHint_ = 0;
};

struct AssemblyError {
  SourcePos pos;
  std::string text;
};

// Assembles a top-level action list: ConstantPool (when strings are used), the code, End.
// On an error nothing is returned and the reason is set.
std::optional<std::vector<std::uint8_t>> AssembleList(const CodeBlock& block, AssemblyError& error,
                                                      bool usePool = true);

// The same for a list whose code comes in blocks, one after the other, as if emitted into one block:
// no jump goes from one block into another, and no block ends with a push the next could join.
std::optional<std::vector<std::uint8_t>> AssembleBlocks(const std::vector<const CodeBlock*>& blocks,
                                                        AssemblyError& error);

}  // namespace cobbald
