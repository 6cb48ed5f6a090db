#pragma once
// Bitmap tags: DefineBitsJPEG2, DefineBitsJPEG3 (JPEG with a zlib alpha plane), DefineBitsLossless
// and DefineBitsLossless2 (zlib pixel data), written from and read into the movie description's
// CPicture; DefineBits with its JPEGTables is only read.
//
// Readers answer 1, or 0 for a body too short for its fields (the picture then keeps no new
// bitmap but is still bound to the tag). Every picture read is charged to its movie's budget
// before it is made: a lossless picture by its header; a JPEG tag's data, whatever picture it
// holds (JPEG, PNG, GIF, BMP), by the header its decoder reads, before the decoder makes anything
// of the picture's size. A picture larger than its data could fill, or than the
// budget has room for, reads as 0 x 0 like a size the imaging layer refuses, and nothing of its
// size is allocated. Writers answer 1, or 0 without a record when the picture has no usable
// bitmap, the JPEG encoder fails or compression fails.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/config.h"
#include "swf/tags/tag_base.h"

namespace SWFMovieData {
class CPicture;
}

// A lossless picture that claims more than its data could inflate to has a damaged size.
inline constexpr uint64_t kMostInflateRatio = Gdiplus::config::kMostInflateRatio;
// What the decoded pictures of one movie may take together.
inline constexpr uint64_t kMostPictureBytesPerMovie = uint64_t(1) << 30;

// The room the decoded pictures of one movie share: a reader hands the same budget to every
// picture of a file. A picture's read takes the picture's bytes, kept while the movie holds it,
// and the working copies it makes on the way, given back when the read ends; so the pictures of
// a movie and the read of the next one stay within the budget together.
class CPictureBudget {
 public:
  explicit CPictureBudget(uint64_t bytes = kMostPictureBytesPerMovie) : left_(bytes) {}
  // Takes bytes from the budget; false, taking nothing, when fewer are left.
  bool Take(uint64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  // Gives back bytes taken before.
  void Give(uint64_t bytes) { left_ += bytes; }
  uint64_t Left() const { return left_; }

 private:
  uint64_t left_;
};

class CBitsTagBase : public CDefinitionTag {
 public:
  using CDefinitionTag::CDefinitionTag;
  CBitsTagBase() = default;
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  // The picture under id: JPEG (DefineBitsJPEG3 with its alpha plane when it has alpha) or
  // lossless (DefineBitsLossless2 with alpha). Answers the bytes added to out; 0, with nothing
  // added, for a picture without a usable bitmap or one the encoder refuses.
  static uint32_t AppendDefinition(const SWFMovieData::CPicture& picture, uint16_t id, BufManager& out);
  virtual int IsJpegBits() const { return 0; }
  virtual int IsLosslessBits() const { return 0; }
  // Reads the body into the picture through the class's own reader: DefineBits takes the
  // movie's last JPEGTables record (null: none); every reader charges the movie's picture budget
  // (null: the picture is bounded by its data alone).
  virtual int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* jpegTables,
                          CPictureBudget* budget) = 0;
};

class CBitsJPEGTagBase : public CBitsTagBase {
 public:
  using CBitsTagBase::CBitsTagBase;
  CBitsJPEGTagBase() = default;
  int IsJpegBits() const override { return 1; }
  virtual int IsDefBits() const { return 0; }
  virtual int IsDefBitsJpeg2() const { return 0; }
  virtual int IsDefBitsJpeg3() const { return 0; }
};

class CBitsLossLessTagBase : public CBitsTagBase {
 public:
  using CBitsTagBase::CBitsTagBase;
  CBitsLossLessTagBase() = default;
  int IsLosslessBits() const override { return 1; }
  virtual int IsDefBitsLossless() const { return 0; }
  virtual int IsDefBitsLossLess2() const { return 0; }
};

class TagJpegTables : public TagBase {
 public:
  using TagBase::TagBase;
  TagJpegTables() = default;
  // Reads the record's tables once, for every DefineBits that uses them.
  explicit TagJpegTables(const TagRecord& record);
  static TagRead ReadRecord(const TagRecord& record, CTimelineReader& reader);
  const char* GetName() const override;
  // The tables the record defines (CompactJpegTables), as segments to follow a start-of-image
  // marker; empty when it defines none.
  const std::vector<uint8_t>& Tables() const { return tables_; }

 private:
  std::vector<uint8_t> tables_;
};

class TagDefBits : public CBitsJPEGTagBase {
 public:
  using CBitsJPEGTagBase::CBitsJPEGTagBase;
  TagDefBits() = default;
  const char* GetName() const override;
  int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* jpegTables,
                  CPictureBudget* budget) override {
    return ReadDefBits(picture, jpegTables, budget);
  }
  int IsDefBits() const override { return 1; }
  // The picture from this body and the movie's last JPEGTables record (null or empty: none): the
  // record's tables, read once (TagJpegTables::Tables), then this stream after its start marker.
  int ReadDefBits(SWFMovieData::CPicture& picture, const TagBase* jpegTables,
                  CPictureBudget* budget = nullptr);
};

class TagDefBitsJpeg2 : public CBitsJPEGTagBase {
 public:
  using CBitsJPEGTagBase::CBitsJPEGTagBase;
  TagDefBitsJpeg2() = default;
  const char* GetName() const override;
  int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* /*jpegTables*/,
                  CPictureBudget* budget) override {
    return ReadDefBitsJpeg2(picture, budget);
  }
  int IsDefBitsJpeg2() const override { return 1; }
  int ReadDefBitsJpeg2(SWFMovieData::CPicture& picture, CPictureBudget* budget = nullptr);
  int WriteDefBitsJpeg2(const SWFMovieData::CPicture& picture);
};

class TagDefBitsJpeg3 : public CBitsJPEGTagBase {
 public:
  using CBitsJPEGTagBase::CBitsJPEGTagBase;
  TagDefBitsJpeg3() = default;
  const char* GetName() const override;
  int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* /*jpegTables*/,
                  CPictureBudget* budget) override {
    return ReadDefBitsJpeg3(picture, budget);
  }
  int IsDefBitsJpeg3() const override { return 1; }
  int ReadDefBitsJpeg3(SWFMovieData::CPicture& picture, CPictureBudget* budget = nullptr);
  // Encodes a premultiplied copy of the picture's bitmap; the picture itself is left as it is.
  int WriteDefBitsJpeg3(const SWFMovieData::CPicture& picture);
};

class TagDefBitsLossless : public CBitsLossLessTagBase {
 public:
  using CBitsLossLessTagBase::CBitsLossLessTagBase;
  TagDefBitsLossless() = default;
  const char* GetName() const override;
  int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* /*jpegTables*/,
                  CPictureBudget* budget) override {
    return ReadDefBitsLossless(picture, budget);
  }
  int IsDefBitsLossless() const override { return 1; }
  // Without a budget a picture is bounded by its data alone.
  int ReadDefBitsLossless(SWFMovieData::CPicture& picture, CPictureBudget* budget = nullptr);
  int WriteDefBitsLossless(const SWFMovieData::CPicture& picture);
};

class TagDefBitsLossLess2 : public CBitsLossLessTagBase {
 public:
  using CBitsLossLessTagBase::CBitsLossLessTagBase;
  TagDefBitsLossLess2() = default;
  const char* GetName() const override;
  int ReadPicture(SWFMovieData::CPicture& picture, const TagBase* /*jpegTables*/,
                  CPictureBudget* budget) override {
    return ReadDefBitsLossless2(picture, budget);
  }
  int IsDefBitsLossLess2() const override { return 1; }
  int ReadDefBitsLossless2(SWFMovieData::CPicture& picture, CPictureBudget* budget = nullptr);
  int WriteDefBitsLossless2(const SWFMovieData::CPicture& picture);
};

// Lossless bitmap formats.
enum : uint8_t { kBitmapColorMapped8 = 3, kBitmapRgb15 = 4, kBitmapRgb32 = 5 };
