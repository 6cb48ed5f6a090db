#pragma once
// Event names of on(...) and onClipEvent(...) to their flag bits, and the packing of compiled
// handlers into a button's BUTTONCONDACTION list or a placed clip's CLIPACTIONS block.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cobbald {

// Button condition bits of one on(...) event ("release", "keyPress <Enter>"); nullopt when unknown.
std::optional<std::uint16_t> ButtonEventBits(const std::string& event);
// Clip event bits of an onClipEvent(...) event (clipEvent) or an on(...) event on a clip.
std::optional<std::uint32_t> ClipEventBits(const std::string& event, bool clipEvent);
// The key code of a keyPress key ("<Enter>", "a"); nullopt when unknown.
std::optional<std::uint8_t> KeyCode(const std::string& key);

struct CompiledHandler {
  std::uint32_t flags = 0;
  std::uint8_t keyCode = 0;           // clip handlers with keyPress
  std::vector<std::uint8_t> actions;  // ending in 0x00
};

// u16 size (0 for the last) + u16 conditions + actions, per handler.
std::vector<std::uint8_t> PackButtonActions(const std::vector<CompiledHandler>& handlers);
// u16 0, u32 all flags, records (u32 flags, u32 size, [u8 key], actions), u32 0. SWF 5: u16 flags.
std::vector<std::uint8_t> PackClipActions(const std::vector<CompiledHandler>& handlers, int swfVersion);

}  // namespace cobbald
