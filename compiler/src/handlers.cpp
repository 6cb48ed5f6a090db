/*
 * Maps the event names of on(...) and onClipEvent(...) handlers to the flag bits they stand for,
 * and lays compiled handlers out as bytes. ButtonEventBits and ClipEventBits look a name up in
 * fixed tables. For "keyPress <key>" events they fall back on KeyOf and KeyCode. PackButtonActions
 * or PackClipActions then serialises a list of CompiledHandler records, each holding such flags
 * and its action bytes. Every multi-byte value goes out little-endian through Put16 and Put32.
 */
#include "compiler/src/handlers.h"

#include <map>

namespace cobbald {
namespace {

// The clip flag of every on(keyPress ...) handler on a clip. Which key it is does not appear in
// the flags: PackClipActions writes it as an extra key byte for handlers carrying this bit.
constexpr std::uint32_t kClipKeyPress = 0x20000;

// Low byte first, so 0x1234 becomes 0x34, 0x12; bits above 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Low half, then high half, so the four bytes come out least significant first.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// "keyPress <Enter>" -> "<Enter>"; "" when the event is not a keyPress.
std::string KeyOf(const std::string& event) {
  const std::string prefix = "keyPress ";
  // rfind from position 0 only tests whether event starts with prefix; a bare "keyPress" with no
  // space and key does not match.
  return event.rfind(prefix, 0) == 0 ? event.substr(prefix.size()) : std::string();
}

}  // namespace

std::optional<std::uint8_t> KeyCode(const std::string& key) {
  static const std::map<std::string, std::uint8_t> named = {
      {"<Left>", 1},    {"<Right>", 2},     {"<Home>", 3},   {"<End>", 4},     {"<Insert>", 5},
      {"<Delete>", 6},  {"<Backspace>", 8}, {"<Enter>", 13}, {"<Up>", 14},     {"<Down>", 15},
      {"<PageUp>", 16}, {"<PageDown>", 17}, {"<Tab>", 18},   {"<Escape>", 19}, {"<Space>", 32}};
  auto it = named.find(key);
  if (it != named.end()) return it->second;
  // A single printable ASCII character (space through '~') is its own code, so "a" gives 97 and "
  // " gives the same 32 as <Space>. Control bytes, non-ASCII bytes (negative as char) and unknown
  // longer names give nullopt.
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) return static_cast<std::uint8_t>(key[0]);
  return std::nullopt;
}

std::optional<std::uint16_t> ButtonEventBits(const std::string& event) {
  static const std::map<std::string, std::uint16_t> table = {
      {"rollOver", 0x0001}, {"rollOut", 0x0002},  {"press", 0x0004},         {"release", 0x0008},
      {"dragOut", 0x0110},  {"dragOver", 0x00A0}, {"releaseOutside", 0x0040}};
  auto it = table.find(event);
  if (it != table.end()) return it->second;
  std::string key = KeyOf(event);
  if (key.empty()) return std::nullopt;
  std::optional<std::uint8_t> code = KeyCode(key);
  if (!code || *code > 127) return std::nullopt;
  // The key code sits in the bits from 9 up, clear of bits 0 to 8 that the table uses: "keyPress
  // <Enter>" gives 13 << 9 = 0x1A00.
  return static_cast<std::uint16_t>(*code << 9);
}

std::optional<std::uint32_t> ClipEventBits(const std::string& event, bool clipEvent) {
  static const std::map<std::string, std::uint32_t> clipEvents = {
      {"load", 0x1},       {"enterFrame", 0x2},   {"unload", 0x4},       {"mouseMove", 0x8},
      {"mouseDown", 0x10}, {"mouseUp", 0x20},     {"keyDown", 0x40},     {"keyUp", 0x80},
      {"data", 0x100},     {"initialize", 0x200}, {"construct", 0x40000}};
  static const std::map<std::string, std::uint32_t> mouseEvents = {
      {"press", 0x400},    {"release", 0x800},   {"releaseOutside", 0x1000}, {"rollOver", 0x2000},
      {"rollOut", 0x4000}, {"dragOver", 0x8000}, {"dragOut", 0x10000}};
  // clipEvent picks the onClipEvent names or the mouse names of an on(...) handler on a clip. A
  // word is found only in its own table, so onClipEvent(press) gives nullopt.
  const auto& table = clipEvent ? clipEvents : mouseEvents;
  auto it = table.find(event);
  if (it != table.end()) return it->second;
  // Only on(...) handlers accept keyPress, and every key KeyCode knows maps to the single
  // kClipKeyPress bit.
  if (!clipEvent && !KeyOf(event).empty() && KeyCode(KeyOf(event))) return kClipKeyPress;
  return std::nullopt;
}

std::vector<std::uint8_t> PackButtonActions(const std::vector<CompiledHandler>& handlers) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    const CompiledHandler& h = handlers[i];
    bool last = i + 1 == handlers.size();
    // Size counts the two u16 header fields plus the actions: a handler with 10 action bytes gives
    // 14, the distance to the next record.
    std::size_t size = 4 + h.actions.size();
    // The last record writes 0 in place of its size, which ends the list.
    Put16(out, last || size > 0xFFFF ? 0 : static_cast<std::uint32_t>(size));
    // Buttons keep only the low 16 flag bits.
    Put16(out, h.flags & 0xFFFF);
    out.insert(out.end(), h.actions.begin(), h.actions.end());
  }
  return out;
}

std::vector<std::uint8_t> PackClipActions(const std::vector<CompiledHandler>& handlers, int swfVersion) {
  std::vector<std::uint8_t> out;
  // From SWF 6 on, flags are written as 32 bits; for older versions putFlags writes only the low
  // 16 bits of each flags value.
  bool wide = swfVersion >= 6;
  auto putFlags = [&](std::uint32_t flags) { wide ? Put32(out, flags) : Put16(out, flags & 0xFFFF); };
  std::uint32_t all = 0;
  // The block header carries the OR of every handler's flags: a load handler (0x1) and an
  // enterFrame handler (0x2) give 0x3.
  for (const CompiledHandler& h : handlers) all |= h.flags;
  Put16(out, 0);
  putFlags(all);
  for (const CompiledHandler& h : handlers) {
    putFlags(h.flags);
    bool key = (h.flags & kClipKeyPress) != 0;
    // The size counts the key byte too: a keyPress handler with 5 action bytes records 6, and its
    // key code goes before the actions.
    Put32(out, static_cast<std::uint32_t>(h.actions.size() + (key ? 1 : 0)));
    if (key) out.push_back(h.keyCode);
    out.insert(out.end(), h.actions.begin(), h.actions.end());
  }
  // A zero flags value, in the same width as the others, ends the records.
  putFlags(0);
  return out;
}

}  // namespace cobbald
