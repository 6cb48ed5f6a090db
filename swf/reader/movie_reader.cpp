#include "swf/reader/movie_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/mfc/exceptions.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_table.h"
#include "platform/win32/regular_file.h"
#include "swf/model/record_arena.h"
#include "swf/model/sound.h"
#include "swf/model/sound_codecs.h"
#include "swf/reader/library_strings.h"
#include "swf/reader/sprite_parser.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/bitmap_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/tag_codes.h"
#include "swf/util/compressed_stream.h"
#include "swf/util/work_context.h"

using namespace SWFMovieData;

namespace {

constexpr uint32_t kProjectorTrailer = 0xFA123456;
// zlib cannot expand by more than about 1032 to 1; a header that claims more than that of the
// bytes present is not believed when sizing the file data.
constexpr uint64_t kMaxInflateRatio = 1032;

uint32_t U32At(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// Steps shared by both readers: locate the SWF data (plain or behind a player), load it whole and
// inflated into the context's file data, and read the header fields. Leaves the stream after
// FrameCount.
// The data is owned by the context's chunk list (context.fileData is the writer's and stays null).
// cut: set when the data was cut at kMostMovieDataBytes.
int LoadMovieData(CBuildContext& context, CMovieProperty& property, const char* path, CBitStream& stream,
                  bool* cut = nullptr) {
  // A regular file only, opened without waiting on a pipe or a device.
  const int fd = zentrix::win32::OpenRegularFile(path ? path : "", O_RDONLY);
  FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) ::close(fd);
    return kReadCannotOpen;
  }
  FileCloser closer{f};
  if (fseeko(f, 0, SEEK_END) != 0) return kReadNotSwf;
  const off_t fileSize = ftello(f);
  if (fileSize < 8) return kReadNotSwf;
  uint8_t tail[8];
  if (fseeko(f, fileSize - 8, SEEK_SET) != 0 || std::fread(tail, 1, 8, f) != 8) return kReadNotSwf;
  off_t start = 0;
  off_t end = fileSize;
  if (U32At(tail) == kProjectorTrailer) {
    const uint32_t swfLength = U32At(tail + 4);
    if (static_cast<off_t>(swfLength) + 8 > fileSize) return kReadNotSwf;
    start = fileSize - 8 - swfLength;
    end = fileSize - 8;
  }
  if (end - start < 8 || fseeko(f, start, SEEK_SET) != 0) return kReadNotSwf;
  uint8_t* header = context.header;
  if (std::fread(header, 1, 8, f) != 8) return kReadNotSwf;
  if ((header[0] != 'F' && header[0] != 'C') || header[1] != 'W' || header[2] != 'S') return kReadNotSwf;
  const bool compressed = header[0] == 'C';
  uint32_t fileLength = U32At(header + 4);
  if (fileLength < 8) return kReadNotSwf;

  // The data holds what the file can give: a plain body no longer than the bytes present, an
  // inflated body no longer than those bytes can expand to.
  const uint64_t present = static_cast<uint64_t>(end - start - 8);
  const uint64_t limit = compressed ? present * kMaxInflateRatio + 64 : present;
  const uint64_t canGive = std::min<uint64_t>(fileLength, limit + 8);
  const uint32_t dataLength = static_cast<uint32_t>(std::min<uint64_t>(canGive, kMostMovieDataBytes));
  if (cut) *cut = canGive > dataLength;

  uint8_t* data = AllocTagBuffer(dataLength);
  context.body.AddChunk(data, dataLength, 1);
  context.dataLength = dataLength;
  property.compressed = compressed ? 1 : 0;
  if (!compressed) {
    // A short read is not an error: the rest stays zero and reads as End.
    (void)std::fread(data + 8, 1, dataLength - 8, f);
  } else if (dataLength > 8) {
    // A damaged or cut body leaves the rest zero-filled; more than fits is not kept.
    (void)InflateFromFile(f, data + 8, dataLength - 8);
  }
  std::memcpy(data, header, 8);

  BitStreamOpen(stream, data, dataLength);
  BitStreamSkipBits(stream, 64);
  property.version = header[3];
  Rect bounds;
  ReadRect(stream, bounds);
  context.frameBounds = bounds;
  property.width = bounds.xmax - bounds.xmin;
  property.height = bounds.ymax - bounds.ymin;
  property.originX = bounds.xmin;
  property.originY = bounds.ymin;
  BitStreamAlignRead(stream);
  context.frameRate = static_cast<float>(ReadUFixed8(stream));
  property.frameRate = context.frameRate;
  context.frameCount = BitStreamReadU16(stream);
  return kReadDone;
}

// The movie takes the file data (the chunk list lets go of it) whatever keepRaw says: the tags the
// movie keeps and blocks of the model (button actions, init actions, clip actions) point into it,
// so freeing it would leave them dangling.
void HandOverFileData(CBuildContext& context, CMovie* movie) {
  if (context.body.GetChunkCount() == 0) return;
  context.body.SetFreeOnDestruction(0);
  std::free(movie->rawData);
  movie->rawData = context.body.Chunk(0).data;
  movie->rawDataLength = context.dataLength;
}

// The last character id a file can name.
constexpr size_t kMostCharacterIds = 0xFFFF;

// The stream-sound segment at i holds data and a frame plays it: it joins the library when an id
// is left for it.
uint32_t* AdoptableSlot(const std::vector<CSound*>& sounds, const CSoundIdSlots& slots, size_t i) {
  const CSound* sound = sounds[i];
  if (!sound || !sound->data || sound->length == 0 || i >= slots.Size()) return nullptr;
  return slots.At(i);
}

// The segments that join the library when ids are left for them.
size_t AdoptableSegments(const std::vector<CSound*>& sounds, const CSoundIdSlots& slots) {
  size_t n = 0;
  for (size_t i = 0; i < sounds.size(); ++i)
    if (AdoptableSlot(sounds, slots, i)) ++n;
  return n;
}

// Each segment that joins the library takes the format of its MP3 frames from their headers;
// false when one is not MP3 frames of one format (ADPCM, raw, frames that change format): it keeps
// what its stream head said, and no movie written from the model plays it. False too when a
// segment's head names another format than the MP3 frames it is taken as (a head of another
// format halfway through an MP3 stream): the model holds it otherwise than the file says. False
// as well when blocks fed a segment that does not join (no frame plays it, or its blocks held no
// data the read takes, such as samples of another format in blocks of a few bytes): the file's
// blocks are lost.
bool TakeStreamFormats(const std::vector<CSound*>& sounds, const CSoundIdSlots& slots) {
  bool all = true;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (!AdoptableSlot(sounds, slots, i)) {
      // A block fed the segment when it has data; MP3 blocks of their sample fields alone hold no sound.
      const CSound* fed = sounds[i];
      if (fed && fed->data && (fed->length > 0 || fed->format != kSoundMp3)) all = false;
      continue;
    }
    const bool headSaysMp3 = sounds[i]->format == kSoundMp3;
    if (!TakeMp3FramesFormat(*sounds[i]) || !headSaysMp3) all = false;
  }
  return all;
}

// Stream-sound segments join the library (their references take the new character ids, after
// every id defined in the file), with the formats TakeStreamFormats took. Nothing is decoded: the
// peaks are left to BuildPeaks, for whoever shows them. A segment without data, that no frame plays, or past
// the last id goes.
void AdoptStreamSounds(CMovie* movie, std::vector<CSound*>& sounds, CSoundIdSlots& slots,
                       std::vector<uint32_t>& definedIds) {
  auto& library = movie->properties->library;
  for (size_t i = 0; i < sounds.size(); ++i) {
    CSound* sound = sounds[i];
    uint32_t* slot = AdoptableSlot(sounds, slots, i);
    if (!slot || library.size() >= kMostCharacterIds) continue;
    const uint32_t id = static_cast<uint32_t>(library.size() + 1);
    *slot = id;
    sound->SetCharacterId(static_cast<uint16_t>(id));
    library.push_back(sound);
    definedIds.push_back(id);
    sounds[i] = nullptr;
  }
  slots.Clear();
  for (CSound* sound : sounds) delete sound;
  sounds.clear();
}

int ReadWholeMovie(CBuildContext& context, CMovie* movie, const char* path, CWorkContext* work, int keepRaw) {
  if (!movie) return kReadCannotOpen;
  context.body.SetFreeOnDestruction(1);
  if (!movie->properties) movie->properties = new CMovieProperty();
  CBitStream stream;
  bool dataCut = false;
  const int loaded = LoadMovieData(context, *movie->properties, path, stream, &dataCut);
  if (loaded != kReadDone) return loaded;
  // The records of the movie come from one arena: reading and freeing stay off the heap.
  CRecordArenaScope records;

  auto* scene = new CMovieClip();
  scene->SetIsScene(1);
  // The pictures and the records the read makes share one budget.
  CPictureBudget budget;
  CReadState state(*movie, &budget);
  // Data cut at its bound loses what follows, as a damaged record's content is.
  state.dataCut = dataCut;
  if (dataCut) state.everyTagUnderstood = 0;
  std::vector<uint32_t>& definedIds = state.definedIds;
  std::vector<CSound*>& streamSounds = state.streamSounds;
  CSoundIdSlots& soundIdSlots = state.soundIdSlots;
  const int& everyTagUnderstood = state.everyTagUnderstood;
  const int span = work ? (work->GetRangeMax() - work->GetPos()) / 2 : 0;
  auto dropSceneUnlessKept = [&] {
    if (std::find(movie->scenes.begin(), movie->scenes.end(), scene) != movie->scenes.end()) return;
    ForgetClip(state, *scene);
    delete scene;
  };
  try {
    ParseSprite(movie, scene, &state, &stream, work, span, keepRaw);
  } catch (...) {
    dropSceneUnlessKept();
    for (CSound* sound : streamSounds) delete sound;
    HandOverFileData(context, movie);
    throw;
  }
  dropSceneUnlessKept();
  // A value the model holds only rounded (a matrix field past a float's precision) is lost as
  // content the model does not take is: the question below tells the user.
  if (state.records.Rounded()) state.everyTagUnderstood = 0;
  // Stream segments past the last id a file can name are lost: the question tells that too.
  if (movie->properties->library.size() + AdoptableSegments(streamSounds, soundIdSlots) > kMostCharacterIds)
    state.everyTagUnderstood = 0;
  // A segment that is not MP3 frames of one format stays in the model as the file holds it, but a
  // movie written from the model loses it; one whose head names another format is taken otherwise
  // than the file says: the question tells that too.
  if (!TakeStreamFormats(streamSounds, soundIdSlots)) state.everyTagUnderstood = 0;

  HandOverFileData(context, movie);
  if (keepRaw > 0) {
    AdoptStreamSounds(movie, streamSounds, soundIdSlots, definedIds);
    return kReadDone;
  }
  // Only a read into the model (keepRaw 0) loses what it does not understand: only it asks.
  if (everyTagUnderstood == 0 && keepRaw == 0) {
    // The question goes to the caller through its work context: the library's own message-box
    // service has nobody to ask inside another program. Without a context it takes its default (OK).
    RegisterLibraryStrings();
    constexpr UINT kQuestion = MB_OKCANCEL | MB_ICONQUESTION;
    const int answer = work ? work->AskUser(zentrix::ui::LoadString(kIdsUnsupportedTags).c_str(), kQuestion)
                            : AfxMessageBox(kIdsUnsupportedTags, kQuestion);
    if (answer == IDCANCEL) {
      // The stream segments were never handed to the movie.
      soundIdSlots.Clear();
      for (CSound* sound : streamSounds) delete sound;
      return kReadDeclined;
    }
  }
  AdoptStreamSounds(movie, streamSounds, soundIdSlots, definedIds);
  return kReadDone;
}

}  // namespace

int ReadMovieFile(CBuildContext& context, CMovie* movie, const char* path, CWorkContext* work, int keepRaw) {
  // Memory running out anywhere in the read is the framework's memory exception, which callers
  // catch with its other exceptions.
  try {
    return ReadWholeMovie(context, movie, path, work, keepRaw);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

int ReadMovieHeader(CBuildContext& context, CMovieProperty* property, const char* path) {
  if (!property) return kReadCannotOpen;
  context.body.SetFreeOnDestruction(1);
  CMovieProperty scratch;
  CBitStream stream;
  const int loaded = LoadMovieData(context, scratch, path, stream);
  if (loaded != kReadDone) return loaded;
  property->version = scratch.version;
  property->compressed = scratch.compressed;
  property->width = scratch.width;
  property->height = scratch.height;
  property->originX = scratch.originX;
  property->originY = scratch.originY;
  property->frameRate = scratch.frameRate;
  property->frameCount = context.frameCount;

  // The tags without the parser, up to the first SetBackgroundColor.
  BitStreamAlignRead(stream);
  while (BitStreamBytesLeft(stream) >= 2) {
    uint8_t* address = BitStreamBytePointer(stream);
    const uint16_t head = BitStreamReadU16(stream);
    TagRecord record{static_cast<uint32_t>(head >> 6), static_cast<uint32_t>(head & 63), address, 2};
    if (record.length == 63) {
      if (BitStreamBytesLeft(stream) < 4) break;
      record.length = BitStreamReadU32(stream);
      record.headerSize = 6;
    }
    if (record.code == kTagEnd || record.length > BitStreamBytesLeft(stream)) break;
    if (record.code == kTagBackGroundColor) {
      // A colour record too short for its three bytes gives no colour.
      TagBackGroundColor tag(record);
      if (tag.ParseBody()) property->backgroundColor = tag.red | (tag.green << 8) | (tag.blue << 16);
      break;
    }
    BitStreamSkipBytes(stream, record.length);
  }
  context.body.FreeChunks();
  return kReadDone;
}
