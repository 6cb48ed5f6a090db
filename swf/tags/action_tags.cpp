/*
 * Reads and writes the byte-code tags and hands what they read to the timeline reader. Each
 * ReadRecord wraps the record in a tag whose Read method points actions_ at the body, with
 * DoInitAction skipping its two-byte sprite id. DoAction and DoInitAction can also turn the bytes
 * into text through ActionBytesToText, which loads the outside library on every call and unloads
 * it before returning. DoInitAction and DoABC tags are given to the clip or movie that owns them,
 * and each replaces any earlier one. The Write methods store the block and emit a record through
 * WriteTagRecord.
 */
#include "swf/tags/action_tags.h"
#include "swf/model/read_allowance.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32/module.h"
#include "swf/model/movie.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"
#include "swf/util/file_utils.h"

int TagDoAction::ReadDoAction(CString& text, int version, int, int withText) {
  text.Empty();
  // An absent or empty body still answers 1, with the text empty and actions_ left as it was.
  if (!GetTagData() || length_ == 0) return 1;
  actions_.data = GetTagData();
  actions_.length = length_;
  if (withText) text = ActionBytesToText(actions_.data, actions_.length, kActionList, version, 0);
  return 1;
}

int TagDoAction::WriteDoAction(const DataBlock& block) {
  // A block without data writes an empty body whatever its length says, yet actions_ still takes
  // the block as given.
  const uint32_t length = block.data ? block.length : 0;
  actions_ = block;
  return WriteTagRecord(*this, kTagDoAction, length,
                        [&](CBitStream& s) { return BitStreamWriteBytes(s, block.data, length) != 0; });
}

int TagDoInitAction::ReadDoInitAction(CString& text, int version, int, int withText) {
  text.Empty();
  const uint8_t* body = GetTagData();
  // Fewer than two bytes cannot hold the sprite id, so this is the only Read here that answers 0.
  if (!body || length_ < 2) return 0;
  // The sprite id is little-endian: bytes 0x34 0x12 give 0x1234.
  spriteId = static_cast<uint16_t>(body[0] | (body[1] << 8));
  // A two-byte body carries the id and no actions, so actions_ keeps its earlier value.
  if (length_ > 2) {
    actions_.data = GetTagData() + 2;
    actions_.length = length_ - 2;
    if (withText) text = ActionBytesToText(actions_.data, actions_.length, kActionList, version, 0);
  }
  return 1;
}

int TagDoInitAction::WriteDoInitAction(const DataBlock& block) {
  const uint32_t length = block.data ? block.length : 0;
  actions_ = block;
  // The body length counts the two id bytes ahead of the actions: 10 action bytes give a 12-byte
  // body.
  return WriteTagRecord(
      *this, kTagDoInitAction, length + 2,
      [&](CBitStream& s) {
        BitStreamWriteU16(s, spriteId);
        return BitStreamWriteBytes(s, block.data, length) != 0;
      },
      TagHeaderForm::kLong);
}

int TagDoABC::ReadDoABC(CString& text, int) {
  text.Empty();
  if (GetTagData() && length_) {
    actions_.data = GetTagData();
    actions_.length = length_;
  }
  return 1;
}

namespace {

using ReadASFn = const char* (*)(const uint8_t*, uint32_t, int, int, int);
using FreeASFn = void (*)(const char*);

// An entry point looked up by name as a function pointer; null when missing.
template <typename Fn>
Fn EntryPoint(HMODULE module, const char* name) {
  FARPROC address = GetProcAddress(module, name);
  Fn fn = nullptr;
  // memcpy moves the address into the function-pointer type without a cast between the two pointer
  // types.
  if (address) std::memcpy(&fn, &address, sizeof fn);
  return fn;
}

}  // namespace

CString ActionBytesToText(const uint8_t* bytes, uint32_t length, int kind, int version, int reserved) {
  const CString path = GetModuleFolder() + "/Pellox.dll";
  std::error_code ec;
  // The error_code form keeps filesystem errors from throwing. A missing file returns empty text
  // before any load and charges nothing to the read.
  if (!std::filesystem::is_regular_file(path.GetString(), ec)) return CString();
  HMODULE library = LoadLibraryA(path);
  if (!library) return CString();
  CString text;
  if (auto readAS = EntryPoint<ReadASFn>(library, "ReadAS")) {
    const char* result = readAS(bytes, length, kind, version, reserved);
    // The text is copied out before FreeAS releases the library's string, and the library is
    // unloaded only after both.
    if (result) text = CString(result);
    auto freeAS = EntryPoint<FreeASFn>(library, "FreeAS");
    if (freeAS && result) freeAS(result);
  }
  FreeLibrary(library);
  // Every action text of a read is made here: its bytes are charged to the read.
  SWFMovieData::ChargeRead(uint64_t(text.GetLength()));
  return text;
}

TagRead TagDoAction::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  TagDoAction tag(record);
  CString text;
  // Text is made only when the reader does not keep raw bytes; the actions go to the current frame
  // together with the record.
  tag.ReadDoAction(text, reader.Version(), 0, !reader.KeepsRaw());
  reader.AddFrameActions(text, *tag.GetActions(), record);
  return TagRead::kTaken;
}

TagRead TagDoInitAction::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDoInitAction>(record);
  CString text;
  tag->ReadDoInitAction(text, reader.Version(), 0, !reader.KeepsRaw());
  SWFMovieData::CSymbol* symbol = reader.SymbolOfId(tag->spriteId);
  // An id that names no symbol, or names one that is not a movie clip, drops the tag (the
  // unique_ptr frees it) but still counts as taken.
  if (!symbol || symbol->GetKind() != SWFMovieData::kKindMovieClip) return TagRead::kTaken;
  auto* clip = static_cast<SWFMovieData::CMovieClip*>(symbol);
  clip->initActionText = text;
  // The block points into the file data, which the movie keeps.
  if (record.length > 2) {
    clip->initActions.data = record.buffer + record.headerSize + 2;
    clip->initActions.length = record.length - 2;
  }
  // An earlier DoInitAction of the same clip is deleted, and the clip then owns this one.
  delete clip->initActionTag;
  clip->initActionTag = tag.release();
  return TagRead::kTaken;
}

TagRead TagDoABC::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  auto tag = std::make_unique<TagDoABC>(record);
  CString text;
  tag->ReadDoABC(text, 0);
  SWFMovieData::CMovie& movie = reader.Movie();
  // The movie holds one DoABC tag, so a later one deletes the earlier. Its byte code is never
  // turned into text.
  delete movie.doAbcTag;
  movie.doAbcTag = tag.release();
  return TagRead::kTaken;
}

uint32_t TagDoInitAction::AppendInitActions(const DataBlock& actions, uint16_t spriteId, BufManager& out) {
  TagDoInitAction tag;
  // spriteId is set before the write, which puts it at the front of the body.
  tag.spriteId = spriteId;
  tag.WriteDoInitAction(actions);
  return AppendRecord(out, tag);
}
