// Video symbols: DefineVideoStream definitions and the VideoFrame records of placed videos.
#include <algorithm>
#include <map>

#include "swf/stream/tag_buffer.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/video_tags.h"
#include "swf/util/buf_manager.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/video_streams.h"

using namespace SWFMovieData;

uint32_t CCharacterBuilder::WriteVideo(CSymbol* symbol, BufManager& out) {
  auto* video = dynamic_cast<CVideo*>(symbol);
  if (!video) return 0;
  const uint16_t id = NextCharacterId();
  video->SetCharacterId(id);
  // Defined where first used (a scene written alone, an exported symbol): the record moves with
  // the timeline's buffers, so its NumFrames cannot wait for the count and names every frame.
  video->framesWritten = static_cast<uint16_t>(std::min<uint32_t>(VideoFrameSlots(*video), 0xFFFF));
  TagDefineVideoStream tag;
  tag.SetCharacterId(id);
  tag.WriteDefineVideoStream(*video);
  video->frameCountField = nullptr;
  return AppendRecord(out, tag);
}

uint32_t VideoFrameSlots(const CVideo& video) {
  return video.videoData && video.videoData->header ? video.videoData->header->frameCount : 0;
}

uint32_t AppendVideoFrame(CVideo& video, uint16_t streamId, uint32_t n, BufManager& out) {
  if (n > INT32_MAX) return 0;
  video.streamId = streamId;
  TagVideoFrame tag;
  if (tag.WriteVideoFrame(video, static_cast<int32_t>(n)) != 0) return 0;
  return AppendRecord(out, tag);
}

void ResetVideoMarks(CMovie* movie) {
  if (!movie || !movie->properties) return;
  for (CSymbol* symbol : movie->properties->library) {
    if (!symbol || symbol->GetKind() != kKindVideo) continue;
    auto* video = static_cast<CVideo*>(symbol);
    video->frameCountField = nullptr;
    if (video->videoData) video->videoData->ClearWrittenMarks();
  }
}

CVideoStreams::~CVideoStreams() {
  for (Stream& stream : streams_) FreeTagBuffer(stream.record);
}

void CVideoStreams::Define(CCharacterBuilder& builder) {
  CMovie* movie = builder.GetMovie();
  if (!movie || !movie->properties) return;
  const std::vector<CSymbol*>& library = movie->properties->library;
  for (uint32_t number = 1; number <= library.size(); ++number) {
    CSymbol* symbol = library[number - 1];
    if (!symbol || symbol->GetKind() != kKindVideo || builder.IsWritten(number)) continue;
    auto* video = static_cast<CVideo*>(symbol);
    builder.MarkWritten(number);
    uint16_t id = video->GetCharacterId();
    if (!builder.KeepIds() || id == 0) {
      id = builder.NextCharacterId();
      video->SetCharacterId(id);
    }
    TagDefineVideoStream tag;
    tag.SetCharacterId(id);
    tag.WriteDefineVideoStream(*video);
    streams_.push_back({id, tag.GetRecord(), tag.GetTotalSize()});
  }
}

void CVideoStreams::Finish(CCharacterBuilder& builder, BufManager& body) {
  CMovie* movie = builder.GetMovie();
  if (!movie || !movie->properties) return;
  // The streams by id, each id's in the order defined: one look-up per placed video, no walk.
  std::multimap<uint16_t, size_t> streamsOfId;
  for (size_t i = 0; i < streams_.size(); ++i)
    if (streams_[i].record) streamsOfId.emplace(streams_[i].id, i);
  for (CSymbol* symbol : movie->properties->library) {
    if (!symbol || symbol->GetKind() != kKindVideo) continue;
    auto* video = static_cast<CVideo*>(symbol);
    if (video->framesWritten == 0 || !video->frameCountField) continue;
    video->frameCountField[0] = static_cast<uint8_t>(video->framesWritten & 0xFF);
    video->frameCountField[1] = static_cast<uint8_t>(video->framesWritten >> 8);
    video->frameCountField = nullptr;
    if (video->videoData) video->videoData->ClearWrittenMarks();
    // A video defined inline (an exported symbol's dependency) is in the body already.
    auto found = streamsOfId.lower_bound(video->streamId);
    if (found == streamsOfId.end() || found->first != video->streamId) continue;
    Stream& stream = streams_[found->second];
    streamsOfId.erase(found);
    body.InsertChunk(1, stream.record, stream.length);
    stream.id = 0;  // inserted; the record is still released here, after the body is assembled
  }
}
