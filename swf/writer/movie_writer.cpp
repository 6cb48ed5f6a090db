#include "swf/writer/movie_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/win32/regular_file.h"
#include "platform/win32/replace_file.h"
#include "swf/model/font_list.h"
#include "swf/stream/bit_stream.h"
#include "swf/stream/record_codecs.h"
#include "swf/stream/tag_buffer.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/tag_record.h"
#include "swf/util/compressed_stream.h"
#include "swf/util/work_context.h"
#include "swf/writer/movie_header.h"
#include "swf/writer/refusal.h"
#include "swf/writer/video_streams.h"

using namespace SWFMovieData;

CBuildContext::~CBuildContext() {
  FreeTagBuffer(fileData);
}

namespace {

// The output file, opened before any tag is built. A regular file, or a new one, is written through
// a private file beside it that takes its name only once the movie is complete: a failed or
// cancelled write leaves an existing file as it was and nothing beside it. A device, a pipe or a
// socket is refused (never waited on). Written directly are a private file that a live writer holds
// (the editor's), which is private already and whose writer decides what becomes of it, and, as the
// last resort, an output beside which no private file can be made.
class OutputFile {
 public:
  explicit OutputFile(const char* path) : path_(path ? path : "") {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (file_) std::fclose(file_);
    if (madeDirectly_ && !committed_) ::unlink(path_.c_str());
  }
  bool Open() {
    if (path_.empty()) return false;
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    // A pipe, a device or a socket is refused, never opened: a pipe without a reader would hold
    // the build for ever.
    if (exists && !S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : zentrix::win32::kNotRegularFileError;
      return false;
    }
    if (zentrix::win32::IsHeldSiblingTempFile(path_)) {
      file_ = zentrix::win32::OpenRegularStream(path_, "wb");
      return file_ != nullptr;
    }
    // A symbolic link keeps leading where it did: the file it leads to is replaced.
    std::string target = path_;
    if (char* resolved = exists ? ::realpath(path_.c_str(), nullptr) : nullptr) {
      target = resolved;
      std::free(resolved);
    }
    // A movie that replaces one waits for the disk before it takes its name, so that a crash
    // leaves one of the two whole; a new file need not.
    durable_ = exists && st.st_size > 0;
    temp_ = zentrix::win32::SiblingTempFile(target);
    if (!temp_.Path().empty()) file_ = zentrix::win32::OpenRegularStream(temp_.Path(), "wb");
    if (file_) return true;
    // No private file can be made beside the output (a folder that takes no new file, where the
    // output itself can be written): the output is written directly rather than not at all. One
    // made here goes again when the write fails.
    temp_.Discard();
    file_ = zentrix::win32::OpenRegularStream(path_, "wb");
    madeDirectly_ = file_ != nullptr && !exists;
    return file_ != nullptr;
  }
  FILE* get() const { return file_; }
  // Closes the file; answers whether everything written reached it.
  bool Close() {
    bool ok = std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
  }
  // The closed private file takes the output's name; true at once for a file written directly.
  bool Commit() {
    committed_ = temp_.Path().empty() || temp_.Commit(durable_);
    return committed_;
  }

 private:
  std::string path_;
  zentrix::win32::SiblingTempFile temp_;  // removes itself unless committed
  FILE* file_ = nullptr;
  bool durable_ = false;
  bool madeDirectly_ = false;  // the last resort made the output: it goes unless committed
  bool committed_ = false;
};

// The frames of all the scenes together; 64 bits hold the sum of any number of 32-bit counts
// that a movie can have.
uint64_t TotalFrameCount(const CMovie* movie) {
  uint64_t total = 0;
  for (const CMovieClip* scene : movie->scenes)
    if (scene) total += scene->FrameCount();
  return total;
}

void AddBackground(CBuildContext& context, const CMovieProperty& p) {
  TagBackGroundColor bg;
  bg.red = static_cast<uint8_t>(p.backgroundColor & 0xFF);
  bg.green = static_cast<uint8_t>((p.backgroundColor >> 8) & 0xFF);
  bg.blue = static_cast<uint8_t>((p.backgroundColor >> 16) & 0xFF);
  bg.WriteBackgroundColor();
  AppendRecord(context.body, bg);
}

// Class packages first, then the symbols whose linkage name starts with "1", in one ExportAssets.
void WriteFirstFrameExports(CBuildContext& context, CMovie* movie) {
  CMovieProperty& p = *movie->properties;
  TagExportAssets exports;
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t number = 1; number <= p.library.size(); ++number) {
      CSymbol* symbol = p.library[number - 1];
      if (!symbol) continue;
      const bool package = symbol->GetKind() == kKindMovieClip && symbol->IsClassPackage();
      const bool wanted = pass == 0 ? package
                                    : (!symbol->IsClassPackage() && !symbol->linkageName.IsEmpty() &&
                                       symbol->linkageName[0] == '1');
      if (!wanted) continue;
      context.builder.WriteSymbolOnce(number, context.body, 0);
      exports.AddExportAsset(symbol->GetCharacterId(), symbol->linkageName.Mid(1));
    }
  }
  if (exports.entries.empty()) return;
  exports.WriteExportAssets();
  AppendRecord(context.body, exports);
}

// FrameSize, FrameRate and FrameCount before the body; then the 8 header bytes and the data.
int AssembleAndWrite(CBuildContext& context, const CMovieProperty& p, uint32_t frameCount, OutputFile& file) {
  constexpr uint32_t kHeaderRoom = 32;  // the widest RECT (17 bytes), FIXED8 and FrameCount
  // FileLength is 32-bit: a body that, with the 8 header bytes and the fields before it, would
  // pass 4 GiB cannot be written. Summed in 64 bits, so that such a body is never taken for a
  // small one.
  const uint64_t totalLength = context.body.GetTotalLength64();
  if (totalLength > UINT32_MAX - 8 - kHeaderRoom) return kWriteFailed;
  const auto bodyLength = static_cast<uint32_t>(totalLength);
  context.fileData = AllocTagBuffer(bodyLength + kHeaderRoom);
  CBitStream s;
  BitStreamOpen(s, context.fileData, bodyLength + kHeaderRoom);
  context.frameBounds = {0, p.width, 0, p.height};
  if (!WriteRect(s, context.frameBounds)) return kWriteFailed;
  context.frameRate = p.frameRate;
  if (!WriteUFixed8(s, p.frameRate)) return kWriteFailed;  // refused before the body was built
  context.frameCount = static_cast<uint16_t>(frameCount);
  BitStreamWriteU16(s, context.frameCount);
  const uint32_t n = BitStreamByteCount(s);
  context.body.CopyTo(context.fileData + n);
  const uint32_t total = n + bodyLength;
  context.dataLength = total;
  const uint32_t fileLength = total + 8;
  for (int i = 0; i < 4; ++i) context.header[4 + i] = static_cast<uint8_t>(fileLength >> (8 * i));

  FILE* f = file.get();
  if (std::fwrite(context.header, 1, 8, f) != 8) return kWriteFailed;
  if (context.header[0] == 'C') {
    if (DeflateToFile(context.fileData, total, f, -1) != 0) return kWriteFailed;
  } else if (std::fwrite(context.fileData, 1, total, f) != total) {
    return kWriteFailed;
  }
  if (!file.Close() || !file.Commit()) return kWriteFailed;
  return kWriteDone;
}

void SetSignature(CBuildContext& context, const CMovieProperty& p) {
  context.header[0] = p.compressed ? 'C' : 'F';
  context.header[1] = 'W';
  context.header[2] = 'S';
  context.header[3] = p.version;
}

}  // namespace

int WriteMovieFile(CBuildContext& context, CMovie* movie, const char* path, CWorkContext* work, int keepIds) {
  if (!movie || !movie->properties) return kWriteFailed;
  CMovieProperty& p = *movie->properties;
  RefuseHeaderBeyondFields(p);
  context.builder.Prepare(movie, keepIds);
  ResetVideoMarks(movie);
  OutputFile file(path);
  if (!file.Open()) return kWriteFailed;
  SetSignature(context, p);
  AddBackground(context, p);
  CFontList::GetInstance()->Clear();
  const uint64_t frames = TotalFrameCount(movie);
  if (frames > kMaxFrameCount) RefuseMovie(MovieFramesReason(frames));  // FrameCount is 16-bit
  const auto frameCount = static_cast<uint32_t>(frames);
  WriteFirstFrameExports(context, movie);
  CVideoStreams videos;  // holds the stream records until the body is assembled
  videos.Define(context.builder);

  const int sceneCount = static_cast<int>(movie->scenes.size());
  int share = 0, remainder = 0;
  if (work && sceneCount > 0) {
    const int room = work->GetRangeMax() - work->GetPos();
    share = room / sceneCount;
    remainder = room % sceneCount;
    if (remainder > 0) ++share;
  }
  for (int i = 0; i < sceneCount; ++i) {
    CMovieClip* scene = movie->scenes[i];
    if (!scene) continue;
    if (work) work->SetTextAndPos(work->GetPos(), "Start to create scene i");
    if (remainder > 0 && i == remainder) --share;
    context.builder.WriteTimeline(scene, context.body, work, share);
    if (work) work->SetTextAndPos(work->GetPos(), "Create scene i completely");
  }
  videos.Finish(context.builder, context.body);
  const int result = AssembleAndWrite(context, p, frameCount, file);
  context.body.FreeChunks();
  return result;
}

int WriteSceneFile(CBuildContext& context, CMovie* movie, CMovieClip* scene, const char* path) {
  if (!movie || !movie->properties || !scene) return kWriteFailed;
  CMovieProperty& p = *movie->properties;
  RefuseHeaderBeyondFields(p);
  context.builder.Prepare(movie, 1);
  ResetVideoMarks(movie);
  OutputFile file(path);
  if (!file.Open()) return kWriteFailed;
  SetSignature(context, p);
  AddBackground(context, p);
  // The frame count the reader recorded for the scene; a scene built in memory has no kept
  // record and counts its own frames.
  uint32_t frameCount = scene->FrameCount();
  if (auto* kept = dynamic_cast<CSpriteTagBase*>(scene->GetKeptTag())) frameCount = kept->GetFrameCount();
  WriteFirstFrameExports(context, movie);
  // A scene written alone is the whole movie: it ends with End.
  context.builder.SetWritingSingleScene(true);
  context.builder.WriteTimeline(scene, context.body, nullptr, 0);
  const int result = AssembleAndWrite(context, p, frameCount, file);
  context.body.FreeChunks();
  return result;
}
