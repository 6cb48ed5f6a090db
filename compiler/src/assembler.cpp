#include "compiler/src/assembler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "compiler/src/limits.h"

namespace cobbald {

Label CodeBlock::newLabel() {
  return Label{labels_++};
}

void CodeBlock::bind(Label label) {
  Item item;
  item.kind = Item::Bind;
  item.label = label.id;
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

void CodeBlock::emit(Op op) {
  Item item;
  item.code = static_cast<std::uint8_t>(op);
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

int CodeBlock::keep(Action action) {
  records_.push_back(std::move(action));
  return static_cast<int>(records_.size() - 1);
}

Action CodeBlock::record(const Item& item) const {
  if (item.record >= 0) return records_[static_cast<std::size_t>(item.record)];
  Action a;
  a.code = item.code;
  return a;
}

void CodeBlock::emit(Action action) {
  if (!HasPayload(action.code)) {
    emit(action.op());
    return;
  }
  Item item;
  item.code = action.code;
  item.record = keep(std::move(action));
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

void CodeBlock::push(PushValue value) {
  const std::size_t hint = std::exchange(pushHint_, 0);
  if (pushOpen_) {
    std::vector<PushValue>& values = records_[static_cast<std::size_t>(items_.back().record)].values;
    if (hint) values.reserve(values.size() + hint);
    values.push_back(std::move(value));
    return;
  }
  Action a = Action::Simple(Op::Push);
  a.values.reserve(std::max<std::size_t>(hint, 1));
  a.values.push_back(std::move(value));
  emit(std::move(a));
  pushOpen_ = true;
}

void CodeBlock::pushNumber(double v) {
  if (v == std::floor(v) && v >= -2147483648.0 && v <= 2147483647.0 && !(v == 0 && std::signbit(v)))
    push(PushValue::Int(static_cast<std::int32_t>(v)));
  else
    push(PushValue::Dbl(v));
}

void CodeBlock::storeRegister(int r) {
  Action a = Action::Simple(Op::StoreRegister);
  a.byte = static_cast<std::uint8_t>(r);
  emit(std::move(a));
}

void CodeBlock::branch(Op op, Label target, SourcePos pos) {
  Item item;
  item.kind = Item::Jump;
  item.code = static_cast<std::uint8_t>(op);
  item.label = target.id;
  item.pos = pos;
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

void CodeBlock::with(Label end, SourcePos pos) {
  Item item;
  item.kind = Item::With;
  item.code = static_cast<std::uint8_t>(Op::With);
  item.label = end.id;
  item.pos = pos;
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

void CodeBlock::tryRegion(Action header, Label catchStart, Label finallyStart, Label end, SourcePos pos) {
  Item item;
  item.kind = Item::Try;
  item.code = header.code;
  item.record = keep(std::move(header));
  item.catchLabel = catchStart.id;
  item.finallyLabel = finallyStart.id;
  item.endLabel = end.id;
  item.pos = pos;
  items_.push_back(std::move(item));
  pushOpen_ = false;
}

CodeBlock& CodeBlock::function(Action header, SourcePos pos) {
  Item item;
  item.kind = Item::Function;
  item.code = header.code;
  item.record = keep(std::move(header));
  item.body = std::make_unique<CodeBlock>();
  item.pos = pos;
  items_.push_back(std::move(item));
  pushOpen_ = false;
  return *items_.back().body;
}

namespace {

// The constant pool of one action list. The index keys view the blocks' own strings, which outlive
// the assembly; every pushed string has a key, -1 for one left out of the pool.
struct Pool {
  std::unordered_map<std::string_view, int> index;
  std::vector<std::string> strings;

  // The pool entry a pushed value takes, or nullopt when it stays as it is.
  std::optional<PushValue> entry(const PushValue& value) const {
    if (value.type != PushValue::Type::String || strings.empty()) return std::nullopt;
    auto it = index.find(value.text);
    if (it == index.end() || it->second < 0) return std::nullopt;
    return PushValue::Const(it->second);
  }
};

void CountStrings(const CodeBlock& block, std::unordered_map<std::string_view, int>& counts) {
  for (const CodeBlock::Item& item : block.items()) {
    if (item.kind == CodeBlock::Item::Function) CountStrings(*item.body, counts);
    const Action* record = block.payloadRecord(item);
    if (item.kind == CodeBlock::Item::Record && record && record->op() == Op::Push)
      for (const PushValue& v : record->values)
        if (v.type == PushValue::Type::String) ++counts[v.text];
  }
}

Pool MakePool(const std::vector<const CodeBlock*>& blocks) {
  Pool pool;
  // The counts, then (in the same map) the indexes.
  std::unordered_map<std::string_view, int>& counts = pool.index;
  counts.reserve(std::min<std::size_t>(blocks.size() * 8, 1u << 16));
  for (const CodeBlock* block : blocks) CountStrings(*block, counts);
  std::vector<std::pair<const std::string_view, int>*> order;
  order.reserve(counts.size());
  for (auto& entry : counts) order.push_back(&entry);
  // Most used first, so they get one-byte indexes; ties by text for a stable result.
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return a->second != b->second ? a->second > b->second : a->first < b->first;
  });
  std::size_t bytes = 2;
  for (auto* entry : order) {
    const std::string_view text = entry->first;
    entry->second = -1;
    if (text.find('\0') != std::string_view::npos) continue;
    if (bytes + text.size() + 1 > kMaxRecordPayload || pool.strings.size() >= 65535) continue;
    bytes += text.size() + 1;
    entry->second = static_cast<int>(pool.strings.size());
    pool.strings.emplace_back(text);
  }
  return pool;
}

// Where the piece of a long string that starts at `from` ends: at most kMaxPushStringBytes on, moved
// back to the start of a UTF-8 sequence (at most three bytes), so each piece is text of its own.
std::size_t StringPieceEnd(std::string_view text, std::size_t from) {
  if (text.size() - from <= kMaxPushStringBytes) return text.size();
  std::size_t end = from + kMaxPushStringBytes;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
  return end;
}

// Splits a push into records that each fit the payload limit, strings replaced by pool indexes. A
// string longer than one value may hold is pushed in pieces, each after the first in a record of
// its own followed by StringAdd, which leaves the whole string where the value would have been.
std::vector<Action> LowerPush(const Action& push, const Pool& pool) {
  std::vector<Action> out;
  Action current = Action::Simple(Op::Push);
  current.values.reserve(push.values.size());
  std::size_t size = 0;
  const auto flush = [&] {
    if (current.values.empty()) return;
    out.push_back(std::move(current));
    current = Action::Simple(Op::Push);
    size = 0;
  };
  const auto add = [&](PushValue v) {
    const std::size_t vsize = PushValueSize(v);
    if (size + vsize > kMaxRecordPayload) flush();
    current.values.push_back(std::move(v));
    size += vsize;
  };
  for (const PushValue& value : push.values) {
    std::optional<PushValue> entry = pool.entry(value);
    if (entry || value.type != PushValue::Type::String || value.text.size() <= kMaxPushStringBytes) {
      add(entry ? std::move(*entry) : value);
      continue;
    }
    const std::string_view text = value.text;
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t end = StringPieceEnd(text, from);
      add(PushValue::Str(std::string(text.substr(from, end - from))));
      if (from > 0) {
        flush();
        out.push_back(Action::Simple(Op::StringAdd));
      }
      from = end;
    }
  }
  flush();
  return out;
}

// The payload of a push with its strings replaced by pool indexes; the pool entry of each string
// (-1 for none) is appended to `entries`.
std::size_t PooledPushSize(const Action& push, const Pool& pool, std::vector<int>& entries) {
  std::size_t size = 0;
  for (const PushValue& value : push.values) {
    std::optional<PushValue> entry = pool.entry(value);
    if (value.type == PushValue::Type::String) entries.push_back(entry ? entry->integer : -1);
    size += PushValueSize(entry ? *entry : value);
  }
  return size;
}

// A push that fits one record, written straight from its values and its strings' pool entries
// (as PooledPushSize found them, from `next` on).
void WritePooledPush(const Action& push, std::size_t payload, const std::vector<int>& entries,
                     std::size_t& next, std::vector<std::uint8_t>& out) {
  out.push_back(push.code);
  out.push_back(static_cast<std::uint8_t>(payload & 0xFF));
  out.push_back(static_cast<std::uint8_t>((payload >> 8) & 0xFF));
  for (const PushValue& value : push.values) {
    const int entry = value.type == PushValue::Type::String ? entries[next++] : -1;
    WritePushValue(entry >= 0 ? PushValue::Const(entry) : value, out);
  }
}

bool Fail(AssemblyError& error, SourcePos pos, std::string text) {
  error = AssemblyError{pos, std::move(text)};
  return false;
}

constexpr const char* kNulText = "A string holds the character \\x00, where the player ends a string";

std::string TooLargeText(const Action& action) {
  return std::string(OpName(action.code)) + " record is larger than " + std::to_string(kMaxRecordPayload) +
         " bytes";
}

// Writes a record; one whose payload does not fit its length field is an error, and nothing of it
// is written.
bool Put(const Action& action, std::vector<std::uint8_t>& out, AssemblyError& error, SourcePos pos) {
  return WriteAction(action, out) || Fail(error, pos, TooLargeText(action));
}

// The working lists of one block's encoding, kept from block to block of a list (most blocks are
// one statement of a few items).
struct Scratch {
  std::vector<std::vector<Action>> lowered;
  std::vector<std::vector<std::uint8_t>> bodies;
  std::vector<std::size_t> sizes;
  std::vector<int> entries;  // pool entries of the strings of one-record pushes, in order
  std::vector<long> labelAt;
  std::vector<long> startAt;
};

bool EncodeBlock(const CodeBlock& block, const Pool& pool, std::vector<std::uint8_t>& out,
                 AssemblyError& error, Scratch& scratch) {
  using Item = CodeBlock::Item;
  const auto& items = block.items();
  // Pass 1: lower each item and measure it.
  std::vector<std::vector<Action>>& lowered = scratch.lowered;
  std::vector<std::vector<std::uint8_t>>& bodies = scratch.bodies;
  std::vector<std::size_t>& sizes = scratch.sizes;
  std::vector<int>& entries = scratch.entries;
  lowered.clear();
  lowered.resize(items.size());
  bodies.clear();
  bodies.resize(items.size());
  sizes.assign(items.size(), 0);
  entries.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.kind) {
      case Item::Record: {
        // Only pushes change (pool indexes, splitting); other records are written as they are.
        const Action* record = block.payloadRecord(item);
        if (!record) {
          sizes[i] = 1;
        } else if (HoldsNul(*record)) {
          return Fail(error, item.pos, kNulText);
        } else if (record->op() == Op::Push) {
          // Most pushes fit one record and are written from their values; longer ones are split.
          const std::size_t first = entries.size();
          const std::size_t payload = PooledPushSize(*record, pool, entries);
          if (record->values.empty()) {
            sizes[i] = 0;  // nothing to push, no record
          } else if (payload <= kMaxRecordPayload) {
            sizes[i] = 3 + payload;
          } else {
            entries.resize(first);
            lowered[i] = LowerPush(*record, pool);
            for (const Action& a : lowered[i]) sizes[i] += RecordSize(a);
          }
        } else {
          if (PayloadSize(*record) > kMaxRecordPayload) return Fail(error, item.pos, TooLargeText(*record));
          sizes[i] = RecordSize(*record);
        }
        break;
      }
      case Item::Jump:
      case Item::With:
        sizes[i] = 5;
        break;
      case Item::Bind:
        break;
      case Item::Function: {
        Scratch inner;
        if (!EncodeBlock(*item.body, pool, bodies[i], error, inner)) return false;
        if (bodies[i].size() > kMaxBlockBytes)
          return Fail(error, item.pos, "Function body is larger than 65535 bytes of byte code");
        Action header = block.record(item);
        if (HoldsNul(header)) return Fail(error, item.pos, kNulText);
        header.codeSize = static_cast<std::uint16_t>(bodies[i].size());
        lowered[i].push_back(header);
        if (PayloadSize(header) > kMaxRecordPayload)
          return Fail(error, item.pos, "Function header is larger than 65535 bytes");
        sizes[i] = RecordSize(header) + bodies[i].size();
        break;
      }
      case Item::Try:
        if (HoldsNul(*block.payloadRecord(item))) return Fail(error, item.pos, kNulText);
        if (PayloadSize(*block.payloadRecord(item)) > kMaxRecordPayload)
          return Fail(error, item.pos, TooLargeText(*block.payloadRecord(item)));
        sizes[i] = RecordSize(*block.payloadRecord(item));
        break;
    }
  }
  // Pass 2: offsets of items and labels.
  std::vector<long>& labelAt = scratch.labelAt;
  std::vector<long>& startAt = scratch.startAt;
  labelAt.assign(static_cast<std::size_t>(block.labelCount()), -1);
  startAt.assign(items.size(), 0);
  long offset = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    startAt[i] = offset;
    if (items[i].kind == Item::Bind) labelAt[items[i].label] = offset;
    offset += static_cast<long>(sizes[i]);
  }
  auto target = [&](int label) {
    return label >= 0 && label < static_cast<int>(labelAt.size()) ? labelAt[label] : -1;
  };
  // Pass 3: write.
  std::size_t nextEntry = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    long after = startAt[i] + static_cast<long>(sizes[i]);
    switch (item.kind) {
      case Item::Record: {
        const Action* record = block.payloadRecord(item);
        if (!record)
          out.push_back(item.code);
        else if (record->op() == Op::Push && lowered[i].empty()) {
          if (sizes[i] > 0) WritePooledPush(*record, sizes[i] - 3, entries, nextEntry, out);
        } else if (record->op() == Op::Push) {
          for (const Action& a : lowered[i])
            if (!Put(a, out, error, item.pos)) return false;
        } else if (!Put(*record, out, error, item.pos)) {
          return false;
        }
        break;
      }
      case Item::Jump: {
        long to = target(item.label);
        if (to < 0) return Fail(error, item.pos, "internal error: jump to an unbound label");
        long distance = to - after;
        if (distance > kMaxJumpForward || distance < kMinJumpBackward)
          return Fail(error, item.pos, "Jump is too long (more than 32767 bytes of byte code)");
        Action a = block.record(item);
        a.offset = static_cast<std::int32_t>(distance);
        if (!Put(a, out, error, item.pos)) return false;
        break;
      }
      case Item::With: {
        long size = target(item.label) - after;
        if (size < 0 || size > static_cast<long>(kMaxBlockBytes))
          return Fail(error, item.pos, "'with' body is larger than 65535 bytes of byte code");
        Action a = block.record(item);
        a.number = static_cast<std::uint16_t>(size);
        if (!Put(a, out, error, item.pos)) return false;
        break;
      }
      case Item::Try: {
        long c = target(item.catchLabel), f = target(item.finallyLabel), e = target(item.endLabel);
        long trySize = c - after, catchSize = f - c, finallySize = e - f;
        for (long s : {trySize, catchSize, finallySize})
          if (s < 0 || s > static_cast<long>(kMaxBlockBytes))
            return Fail(error, item.pos, "'try' block is larger than 65535 bytes of byte code");
        Action a = block.record(item);
        a.trySize = static_cast<std::uint16_t>(trySize);
        a.catchSize = static_cast<std::uint16_t>(catchSize);
        a.finallySize = static_cast<std::uint16_t>(finallySize);
        if (!Put(a, out, error, item.pos)) return false;
        break;
      }
      case Item::Bind:
        break;
      case Item::Function:
        if (!Put(lowered[i][0], out, error, item.pos)) return false;
        out.insert(out.end(), bodies[i].begin(), bodies[i].end());
        break;
    }
  }
  return true;
}

// The blocks' code after the pool's ConstantPool record (none for an empty pool), then the end.
std::optional<std::vector<std::uint8_t>> AssembleWithPool(const std::vector<const CodeBlock*>& blocks,
                                                          const Pool& pool, AssemblyError& error) {
  std::vector<std::uint8_t> out;
  if (!pool.strings.empty()) {
    Action cp = Action::Simple(Op::ConstantPool);
    cp.strings = pool.strings;
    if (!Put(cp, out, error, {})) return std::nullopt;
  }
  Scratch scratch;
  for (const CodeBlock* block : blocks)
    if (!EncodeBlock(*block, pool, out, error, scratch)) return std::nullopt;
  out.push_back(0);
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssembleList(const CodeBlock& block, AssemblyError& error,
                                                      bool usePool) {
  const std::vector<const CodeBlock*> blocks{&block};
  return AssembleWithPool(blocks, usePool ? MakePool(blocks) : Pool{}, error);
}

std::optional<std::vector<std::uint8_t>> AssembleBlocks(const std::vector<const CodeBlock*>& blocks,
                                                        AssemblyError& error) {
  return AssembleWithPool(blocks, MakePool(blocks), error);
}

}  // namespace cobbald
