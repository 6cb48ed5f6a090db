#include "swf/tags/bitmap_tags.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "swf/model/movie.h"
#include "swf/stream/bit_stream.h"
#include "swf/tags/bitmap_pixels.h"
#include "swf/tags/jpeg_tables.h"
#include "swf/tags/tag_codes.h"
#include "swf/tags/tag_factory.h"
#include "swf/tags/tag_record.h"
#include "swf/tags/timeline_reader.h"

using namespace Gdiplus;
using SWFMovieData::CPicture;

namespace {

uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16);
}

// A picture the writers can encode: a bitmap of at least 1 x 1 pixels.
Bitmap* UsableBitmap(const CPicture& picture) {
  Bitmap* bitmap = picture.bitmap.get();
  if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) return nullptr;
  return bitmap;
}

// Locks a bitmap's rows (all of them, or those of a band) and unlocks them when leaving scope.
class RowsLock {
 public:
  RowsLock(Bitmap& bitmap, UINT mode, PixelFormat format, const Rect* band = nullptr) : bitmap_(bitmap) {
    ok_ = bitmap.LockBits(band, mode, format, &data_) == Ok;
  }
  ~RowsLock() {
    if (ok_) bitmap_.UnlockBits(&data_);
  }
  bool ok() const { return ok_; }
  uint8_t* bytes() const { return static_cast<uint8_t*>(data_.Scan0); }
  size_t size() const { return size_t(data_.Stride) * data_.Height; }

 private:
  Bitmap& bitmap_;
  BitmapData data_;
  bool ok_ = false;
};

// The pixel data of a lossless tag before compression: colour table (3 or 4 bytes an entry) and
// rows for format 3, 16-bit big-endian values for format 4, 32-bit big-endian words for format 5.
bool LosslessPixelData(Bitmap& bitmap, bool withAlpha, uint8_t* format, uint32_t* entries,
                       std::vector<uint8_t>& data) {
  PixelFormat pixelFormat = bitmap.GetPixelFormat();
  if (pixelFormat == PixelFormat8bppIndexed) {
    *format = kBitmapColorMapped8;
  } else if (pixelFormat == PixelFormat16bppRGB555 && !withAlpha) {
    *format = kBitmapRgb15;
  } else {
    *format = kBitmapRgb32;
  }
  PixelFormat lockFormat = *format == kBitmapColorMapped8 ? PixelFormat8bppIndexed
                           : *format == kBitmapRgb15      ? PixelFormat16bppRGB555
                           : withAlpha                    ? PixelFormat32bppARGB
                                                          : PixelFormat32bppRGB;
  RowsLock lock(bitmap, ImageLockModeRead, lockFormat);
  if (!lock.ok()) return false;
  const size_t rows = lock.size();
  if (*format == kBitmapColorMapped8) {
    ColorPalette palette;
    bitmap.GetPalette(&palette, sizeof palette);
    // A picture without palette entries still needs one table entry for its count byte.
    *entries = std::max<UINT>(1, palette.Count);
    for (uint32_t i = 0; i < *entries; ++i) {
      ARGB c = i < palette.Count ? palette.Entries[i] : 0xFF000000u;
      data.push_back(uint8_t(c >> 16));
      data.push_back(uint8_t(c >> 8));
      data.push_back(uint8_t(c));
      if (withAlpha) data.push_back(uint8_t(c >> 24));
    }
    data.insert(data.end(), lock.bytes(), lock.bytes() + rows);
  } else if (*format == kBitmapRgb15) {
    data.resize(rows);
    for (size_t i = 0; i + 1 < rows; i += 2) data[i] = lock.bytes()[i + 1], data[i + 1] = lock.bytes()[i];
  } else {
    data.resize(rows);
    if (withAlpha) {
      PremultiplyToArgb(data.data(), reinterpret_cast<const uint32_t*>(lock.bytes()), uint32_t(rows));
    } else {
      CopySwapWords(data.data(), lock.bytes(), uint32_t(rows));
    }
  }
  return true;
}

int WriteLossless(TagBase& tag, uint32_t code, uint16_t characterId, const CPicture& picture,
                  bool withAlpha) {
  Bitmap* bitmap = UsableBitmap(picture);
  if (!bitmap) return 0;
  uint8_t format = 0;
  uint32_t entries = 0;
  std::vector<uint8_t> data;
  if (!LosslessPixelData(*bitmap, withAlpha, &format, &entries, data)) return 0;
  std::vector<uint8_t> packed;
  if (!CompressBlock(data.data(), data.size(), packed)) return 0;
  return WriteTagRecord(
      tag, code, uint32_t(packed.size()) + 8,
      [&](CBitStream& s) {
        BitStreamWriteU16(s, characterId);
        BitStreamWriteU8(s, format);
        BitStreamWriteU16(s, uint16_t(bitmap->GetWidth()));
        BitStreamWriteU16(s, uint16_t(bitmap->GetHeight()));
        if (format == kBitmapColorMapped8) BitStreamWriteU8(s, uint8_t(entries - 1));
        return BitStreamWriteBytes(s, packed.data(), uint32_t(packed.size())) != 0;
      },
      TagHeaderForm::kLong);
}

// What one picture's read holds of its movie's budget: the picture, kept, and the working copies
// the read makes on the way, given back when the read ends. Without a budget it holds nothing.
class PictureCharge {
 public:
  explicit PictureCharge(CPictureBudget* budget) : budget_(budget) {}
  ~PictureCharge() {
    if (budget_) budget_->Give(working_);
  }
  PictureCharge(const PictureCharge&) = delete;
  PictureCharge& operator=(const PictureCharge&) = delete;

  // Holds `kept` bytes of picture and `working` bytes of copies instead of what it held; false,
  // holding what it held, when the budget has no room for the difference.
  bool Hold(uint64_t kept, uint64_t working) {
    if (!budget_) return true;
    const uint64_t before = kept_ + working_, after = kept + working;
    if (after > before && !budget_->Take(after - before)) return false;
    if (after < before) budget_->Give(before - after);
    kept_ = kept, working_ = working;
    return true;
  }

 private:
  CPictureBudget* budget_;
  uint64_t kept_ = 0;
  uint64_t working_ = 0;
};

// The bytes a bitmap holds, every frame of it.
uint64_t BitmapBytes(Bitmap& bitmap) {
  const uint64_t stride =
      (uint64_t(bitmap.GetWidth()) * GetPixelFormatSize(bitmap.GetPixelFormat()) + 31) / 32 * 4;
  return stride * bitmap.GetHeight() * std::max<UINT>(1, bitmap.GetFrameCount(&FrameDimensionTime));
}

// A picture refused before it was made.
std::shared_ptr<Bitmap> RefusedBitmap(PixelFormat format) {
  return std::make_shared<Bitmap>(0, 0, format);
}

// Asks a picture's charge, for a decoder, for the bytes it will make: all of them working bytes
// until the decoded picture tells what is kept.
class ChargeAllowance : public PictureAllowance {
 public:
  explicit ChargeAllowance(PictureCharge& charge) : charge_(charge) {}
  bool Allow(uint64_t bytes) override {
    if (!charge_.Hold(0, asked_ + bytes)) return false;
    asked_ += bytes;
    return true;
  }

 private:
  PictureCharge& charge_;
  uint64_t asked_ = 0;
};

// Decodes a JPEG tag's picture data into the picture within the charge. Whatever the data holds
// (a JPEG stream, or a PNG, GIF or BMP picture), the decoder asks the charge for the picture's
// bytes by its header before it makes them; then the charge keeps what the picture holds. A
// picture the budget has no room for reads as 0 x 0.
void LoadChargedPicture(const uint8_t* bytes, uint32_t length, CPicture& picture, PictureCharge& charge) {
  ChargeAllowance allowance(charge);
  LoadPictureFromBytes(bytes, length, picture, allowance);
  if (!charge.Hold(BitmapBytes(*picture.bitmap), 0)) {
    picture.bitmap = RefusedBitmap(PixelFormat24bppRGB);
    charge.Hold(0, 0);
  }
}

// Lossless pixels are inflated into the picture a band of rows of about this many bytes at a time.
constexpr size_t kLosslessBandBytes = size_t(1) << 20;

// Lossless2 32-bit data: true when no pixel among its first `bytes` bytes has a colour above its
// alpha (then every pixel is un-premultiplied), which a pass over the data tells before any is kept.
bool DataIsPremultiplied(const uint8_t* data, uint32_t length, size_t bytes) {
  CZlibReader reader(data, length);
  std::vector<uint8_t> chunk(std::min(bytes, kLosslessBandBytes));
  for (size_t seen = 0; seen < bytes;) {
    const size_t made = reader.Read(chunk.data(), std::min(chunk.size(), bytes - seen));
    if (!IsPremultipliedArgb(chunk.data(), uint32_t(made & ~size_t(3)))) return false;
    if (made < std::min(chunk.size(), bytes - seen)) break;
    seen += made;
  }
  return true;
}

// Fills a new bitmap from a lossless body; answers 0 for a body shorter than its fields. A picture
// that its data could not fill, or the charge has no room for, reads as 0 x 0. The pixels are
// inflated straight into the locked rows of one band at a time: besides the picture, the read
// holds one band's copy.
int ReadLossless(const TagBase& tag, uint16_t& characterId, CPicture& picture, bool withAlpha,
                 CPictureBudget* budget) {
  const uint8_t* body = tag.GetTagData();
  const uint32_t length = body ? tag.GetBodyLength() : 0;
  if (length < 2) return 0;
  characterId = U16(body);
  if (length < 7) return 0;
  const uint8_t format = body[2];
  const INT width = U16(body + 3), height = U16(body + 5);
  uint32_t header = 7, entries = 0;
  if (format == kBitmapColorMapped8) {
    if (length < 8) return 0;
    entries = body[7] + 1u;
    header = 8;
  }
  PixelFormat pixelFormat;
  if (format == kBitmapColorMapped8) {
    pixelFormat = PixelFormat8bppIndexed;
  } else if (format == kBitmapRgb15 && !withAlpha) {
    pixelFormat = PixelFormat16bppRGB555;
  } else if (format == kBitmapRgb32) {
    pixelFormat = withAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
  } else {
    return 1;  // an unknown format gives no bitmap
  }
  const size_t entrySize = withAlpha ? 4 : 3;
  const size_t tableBytes = entries * entrySize;
  const size_t stride = (size_t(width) * GetPixelFormatSize(pixelFormat) + 31) / 32 * 4;
  const size_t rows = stride * size_t(height);
  const INT bandRows = INT(std::clamp<size_t>(kLosslessBandBytes / std::max<size_t>(stride, 1), 1, 0xFFFF));
  PictureCharge charge(budget);
  if (tableBytes + rows > uint64_t(length - header) * kMostInflateRatio ||
      !charge.Hold(rows, std::min(rows, stride * size_t(bandRows)))) {
    picture.bitmap = RefusedBitmap(pixelFormat);
    return 1;
  }
  auto bitmap = std::make_shared<Bitmap>(width, height, pixelFormat);
  picture.bitmap = bitmap;
  if (bitmap->GetLastStatus() != Ok) return 1;  // a size the layer refuses reads as 0 x 0

  CZlibReader pixelData(body + header, length - header);
  if (format == kBitmapColorMapped8) {
    std::vector<uint8_t> table(tableBytes, 0);  // a short table reads as black entries
    pixelData.Read(table.data(), tableBytes);
    ColorPalette palette;
    palette.Count = entries;
    palette.Flags = 0;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = table.data() + i * entrySize;
      ARGB alpha = withAlpha ? ARGB(e[3]) << 24 : 0xFF000000u;
      palette.Entries[i] = alpha | (ARGB(e[0]) << 16) | (ARGB(e[1]) << 8) | e[2];
      if (withAlpha && e[3] != 255) palette.Flags |= PaletteFlagsHasAlpha;
    }
    bitmap->SetPalette(&palette);
  }
  const bool unpremultiply =
      format == kBitmapRgb32 && withAlpha && DataIsPremultiplied(body + header, length - header, rows);
  for (INT y = 0; y < height; y += bandRows) {
    const Rect band(0, y, width, std::min(bandRows, height - y));
    RowsLock lock(*bitmap, ImageLockModeWrite, pixelFormat, &band);
    if (!lock.ok()) return 1;
    uint8_t* pixels = lock.bytes();
    const size_t made = pixelData.Read(pixels, lock.size());
    if (format == kBitmapRgb15) {
      for (size_t i = 0; i + 1 < made; i += 2) std::swap(pixels[i], pixels[i + 1]);
    } else if (format == kBitmapRgb32) {
      const uint32_t whole = uint32_t(made & ~size_t(3));
      if (unpremultiply) {
        // Each word is read whole before it is written: the conversion can run in place.
        UnpremultiplyArgb(reinterpret_cast<uint32_t*>(pixels), pixels, whole);
      } else {
        SwapWordsInPlace(pixels, whole);
      }
    }
    if (made < lock.size()) break;  // the data ends here: the rows left stay as made
  }
  return 1;
}

}  // namespace

int TagDefBits::ReadDefBits(CPicture& picture, const TagBase* jpegTables, CPictureBudget* budget) {
  const uint8_t* body = GetTagData();
  const uint32_t length = body ? GetBodyLength() : 0;
  int result = 0;
  PictureCharge charge(budget);
  if (length >= 2) {
    characterId_ = U16(body);
    const uint32_t tablesLength = jpegTables && jpegTables->GetTagData() ? jpegTables->GetBodyLength() : 0;
    if (tablesLength < 2) {
      // No tables (or too few bytes to hold any): the body is a whole JPEG stream.
      LoadChargedPicture(body + 2, length - 2, picture, charge);
      result = 1;
    } else if (length >= 4) {
      // The tables, read once for the movie, then this stream without its start marker.
      const auto* kept = dynamic_cast<const TagJpegTables*>(jpegTables);
      const std::vector<uint8_t> tables =
          kept ? std::vector<uint8_t>() : CompactJpegTables(jpegTables->GetTagData(), tablesLength);
      const std::vector<uint8_t>& defined = kept ? kept->Tables() : tables;
      std::vector<uint8_t> joined{0xFF, 0xD8};
      joined.reserve(2 + defined.size() + length - 4);
      joined.insert(joined.end(), defined.begin(), defined.end());
      joined.insert(joined.end(), body + 4, body + length);
      LoadChargedPicture(joined.data(), uint32_t(joined.size()), picture, charge);
      result = 1;
    }
  }
  picture.format = 1;
  BindSymbol(&picture);
  return result;
}

int TagDefBitsJpeg2::ReadDefBitsJpeg2(CPicture& picture, CPictureBudget* budget) {
  const uint8_t* body = GetTagData();
  const uint32_t length = body ? GetBodyLength() : 0;
  int result = 0;
  PictureCharge charge(budget);
  if (length >= 2) {
    characterId_ = U16(body);
    std::vector<uint8_t> jpeg(length - 2);
    uint32_t n = StripJpegMarkerPair(jpeg.data(), body + 2, length - 2);
    LoadChargedPicture(jpeg.data(), n, picture, charge);
    result = 1;
  }
  picture.format = 1;
  BindSymbol(&picture);
  return result;
}

int TagDefBitsJpeg2::WriteDefBitsJpeg2(const CPicture& picture) {
  Bitmap* bitmap = UsableBitmap(picture);
  std::vector<uint8_t> jpeg;
  if (!bitmap || !EncodeJpeg(*bitmap, picture.jpegQuality, jpeg)) return 0;
  return WriteTagRecord(*this, kTagDefBitsJpeg2, uint32_t(jpeg.size()) + 2, [&](CBitStream& s) {
    BitStreamWriteU16(s, characterId_);
    return BitStreamWriteBytes(s, jpeg.data(), uint32_t(jpeg.size())) != 0;
  });
}

int TagDefBitsJpeg3::ReadDefBitsJpeg3(CPicture& picture, CPictureBudget* budget) {
  const uint8_t* body = GetTagData();
  const uint32_t length = body ? GetBodyLength() : 0;
  int result = 0;
  PictureCharge charge(budget);
  if (length >= 2) characterId_ = U16(body);
  if (length >= 6) {
    const uint32_t jpegLength = U32(body + 2);
    // The JPEG length must leave room inside the body; the alpha plane is the rest.
    if (jpegLength <= length - 6) {
      std::vector<uint8_t> jpeg(jpegLength);
      uint32_t n = StripJpegMarkerPair(jpeg.data(), body + 6, jpegLength);
      LoadChargedPicture(jpeg.data(), n, picture, charge);
      Bitmap& decoded = *picture.bitmap;
      // With its alpha the picture becomes 32-bit ARGB, written through a locked copy of that
      // size while the decoded picture is still there.
      const uint64_t argb = uint64_t(decoded.GetWidth()) * decoded.GetHeight() * 4;
      if (decoded.GetWidth() > 0) {
        if (charge.Hold(argb, BitmapBytes(decoded) + argb)) {
          ApplyAlphaPlane(decoded, body + 6 + jpegLength, length - 6 - jpegLength);
        } else {
          picture.bitmap = RefusedBitmap(PixelFormat32bppARGB);
          charge.Hold(0, 0);
        }
      }
      result = 1;
    }
  }
  picture.format = 1;
  picture.alpha = 1;
  BindSymbol(&picture);
  return result;
}

int TagDefBitsJpeg3::WriteDefBitsJpeg3(const CPicture& picture) {
  Bitmap* bitmap = UsableBitmap(picture);
  if (!bitmap) return 0;
  // The JPEG carries premultiplied colours: they are made on a copy, so the picture keeps its own.
  std::unique_ptr<Bitmap> copy(
      bitmap->Clone(0, 0, INT(bitmap->GetWidth()), INT(bitmap->GetHeight()), PixelFormat32bppARGB));
  std::vector<uint8_t> plane, jpeg;
  if (!copy || !ExtractAlphaPlane(*copy, plane)) return 0;
  if (!EncodeJpeg(*copy, picture.jpegQuality, jpeg)) return 0;
  return WriteTagRecord(*this, kTagDefBitsJpeg3, uint32_t(jpeg.size() + plane.size()) + 6,
                        [&](CBitStream& s) {
                          BitStreamWriteU16(s, characterId_);
                          BitStreamWriteU32(s, uint32_t(jpeg.size()));
                          return BitStreamWriteBytes(s, jpeg.data(), uint32_t(jpeg.size())) &&
                                 BitStreamWriteBytes(s, plane.data(), uint32_t(plane.size()));
                        });
}

int TagDefBitsLossless::ReadDefBitsLossless(CPicture& picture, CPictureBudget* budget) {
  int result = ReadLossless(*this, characterId_, picture, false, budget);
  picture.format = 2;
  BindSymbol(&picture);
  return result;
}

int TagDefBitsLossless::WriteDefBitsLossless(const CPicture& picture) {
  return WriteLossless(*this, kTagDefBitsLossless, characterId_, picture, false);
}

int TagDefBitsLossLess2::ReadDefBitsLossless2(CPicture& picture, CPictureBudget* budget) {
  int result = ReadLossless(*this, characterId_, picture, true, budget);
  picture.format = 2;
  picture.alpha = 1;
  BindSymbol(&picture);
  return result;
}

int TagDefBitsLossLess2::WriteDefBitsLossless2(const CPicture& picture) {
  return WriteLossless(*this, kTagDefBitsLossLess2, characterId_, picture, true);
}

TagRead CBitsTagBase::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  std::unique_ptr<CBitsTagBase> tag = CreateTagAs<CBitsTagBase>(record);
  auto picture = std::make_unique<SWFMovieData::CPicture>();
  tag->ReadPicture(*picture, reader.Movie().jpegTablesTag, reader.Pictures());
  return reader.StoreWithTag(std::move(picture), std::move(tag));
}

TagJpegTables::TagJpegTables(const TagRecord& record)
    : TagBase(record), tables_(CompactJpegTables(GetTagData(), GetTagData() ? GetBodyLength() : 0)) {}

TagRead TagJpegTables::ReadRecord(const TagRecord& record, CTimelineReader& reader) {
  // The last tables read serve later DefineBits, in every timeline.
  SWFMovieData::CMovie& movie = reader.Movie();
  delete movie.jpegTablesTag;
  movie.jpegTablesTag = new TagJpegTables(record);
  return TagRead::kTaken;
}

uint32_t CBitsTagBase::AppendDefinition(const SWFMovieData::CPicture& picture, uint16_t id, BufManager& out) {
  if (picture.format == 1) {
    if (picture.alpha)
      return AppendDefinitionRecord<TagDefBitsJpeg3>(
          id, out, [&](TagDefBitsJpeg3& tag) { return tag.WriteDefBitsJpeg3(picture); });
    return AppendDefinitionRecord<TagDefBitsJpeg2>(
        id, out, [&](TagDefBitsJpeg2& tag) { return tag.WriteDefBitsJpeg2(picture); });
  }
  if (picture.alpha)
    return AppendDefinitionRecord<TagDefBitsLossLess2>(
        id, out, [&](TagDefBitsLossLess2& tag) { return tag.WriteDefBitsLossless2(picture); });
  return AppendDefinitionRecord<TagDefBitsLossless>(
      id, out, [&](TagDefBitsLossless& tag) { return tag.WriteDefBitsLossless(picture); });
}
