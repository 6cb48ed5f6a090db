#pragma once
// Image definitions of a movie: the encoded picture file in a memory stream, the bitmap decoded
// from it, a name, the source path, a linkage and the settings of its SWF compression.
#include <cstdint>
#include <memory>
#include <vector>

#include "authoring/deferred_picture.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/stream.h"
#include "platform/mfc/cstring.h"
#include "shapes/model/def_object.h"
#include "shapes/model/linkage.h"

class CWorkContext;

// Compression of an image in the SWF output.
constexpr int32_t kImageLossy = 1;
constexpr int32_t kImageLossless = 2;

class CImageExportSetting : public CGObject {
 public:
  CImageExportSetting() = default;
  CImageExportSetting(const CImageExportSetting&) = default;
  CImageExportSetting& operator=(const CImageExportSetting&) = default;

  // A new setting with the same values; the caller owns it.
  CImageExportSetting* Clone() const { return new CImageExportSetting(*this); }
  void Copy(const CImageExportSetting& other) { *this = other; }
  int32_t GetQuality() const { return quality; }
  int32_t GetUseDocumentQuality() const { return useDocumentQuality; }
  void SetLossless() { compression = kImageLossless; }
  // Compression 1, and the use-document-quality flag inverted.
  void SetLossyToggle() {
    compression = kImageLossy;
    useDocumentQuality = useDocumentQuality ? 0 : 1;
  }
  void SetLossy(int32_t jpegQuality) {
    compression = kImageLossy;
    useDocumentQuality = 0;
    quality = jpegQuality;
  }
  bool IsLossy() const { return compression == kImageLossy; }
  bool IsLossless() const { return compression == kImageLossless; }

  // compression, use-document-quality, quality: three DWORDs.
  void Serialize(CArchive& ar, int version) override;

  int32_t compression = 0;  // 0 or 1 lossy (JPEG), 2 lossless
  int32_t useDocumentQuality = 0;
  int32_t quality = 80;
};

// A plain picture description: 32-bit ARGB pixels row by row (may be empty: a blank picture).
struct ImageBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The encoder of an image format (MemoryBMP looked up as BMP): 1 found, 0 none.
int GetEncoderClsid(const Gdiplus::GUID& format, Gdiplus::CLSID* encoder);

class CGImage : public CGDefObject {
 public:
  CGImage() = default;
  // A definition holding that picture (encoded as PNG).
  explicit CGImage(const std::shared_ptr<const ImageBitmap>& picture);
  ~CGImage() override;
  CGImage(const CGImage&) = delete;
  // Drops its own buffer, bitmap and stream, then takes the other's values and a copy of its
  // picture as Clone does; stays in its own list.
  CGImage& operator=(const CGImage& other);

  bool IsImage() const override { return true; }

  // A new definition loaded from the file or the picture; null when that fails.
  static CGImage* CreateFromFile(const CString& path);
  // A new definition of a picture decoded when first needed (no bitmap, no stream): its size,
  // format and encoded bytes are the deferred picture's, and every copy shares it.
  static CGImage* CreateDeferred(std::shared_ptr<CDeferredPicture> picture);
  static CGImage* CreateFromImage(Gdiplus::Bitmap& picture, const Gdiplus::CLSID* encoder);
  bool LoadFromFile(const CString& path);
  // Loads the file at path under the given name (none: the file's name); false when it cannot be
  // read, the definition then released.
  bool SetNameAndPathAndLoad(const char* newName, const char* path);
  // Saves the picture into the stream (with the encoder of its own format when none is given).
  bool LoadFromImage(Gdiplus::Bitmap& picture, const Gdiplus::CLSID* encoder);
  // Drops pixel buffer, bitmap and stream; empties path and name.
  void Release();

  // Id, name, path, spare value, linkage and settings copied; the encoded picture copied and the
  // bitmap decoded from it shared (a bitmap without a stream is encoded into one and decoded from
  // it): the copy has the same pixels, frames and raw format. A deferred picture is shared, not
  // copied (its pixels are never changed). Unlinked.
  CGImage* Clone() const;
  // Two decoded bitmaps: same size, pixel format, raw format and pixel bytes; an animation (a
  // bitmap of several frames) the same file bytes besides, as its later frames and delays are in
  // them only. A picture without a decoded bitmap (a deferred picture, which only the build worker
  // decodes, or one whose file did not decode) is never decoded to be compared: it is the same as
  // a picture of the same size holding the same file bytes (one shared deferred picture, or a
  // bitmap decoded from those bytes) and no other. False when either has no picture at all.
  bool IsSameBitmap(const CGImage& other) const;
  bool IsDifferentBitmap(const CGImage& other) const { return !IsSameBitmap(other); }
  // Of the pixel format of Pixels(): a deferred picture is decoded.
  bool HasAlpha() const;
  // Of the bitmap, or of the deferred picture's header.
  int GetWidth() const;
  int GetHeight() const;
  // The picture file's bytes: the deferred picture's, or those of the stream the bitmap was
  // decoded from (or failed to decode from); null when the definition holds neither.
  const std::vector<BYTE>* FileBytes() const;
  // A bitmap decoded from the picture, with pixels (not a deferred picture, nor one that failed).
  bool HoldsDecodedBitmap() const;
  // The definition holds a picture file's bytes that did not decode into a bitmap (damaged, or of
  // a kind or size the imaging layer refuses): they are kept as they are, stored and copied with
  // the definition, which shows nothing in their place.
  bool DidNotDecode() const;
  // The deferred picture, null for a definition with a bitmap of its own.
  const std::shared_ptr<CDeferredPicture>& Deferred() const { return deferred_; }
  // The bitmap, or the deferred picture decoded now (by the first caller; null when it cannot be
  // decoded): for the thread that writes movies, never the UI thread's, as decoding a large
  // picture takes seconds.
  Gdiplus::Bitmap* Pixels() const;
  void SetNameAndPath(const char* newName, const char* path);
  // The raw format, with a MemoryBMP counted as PNG (with alpha) or BMP.
  Gdiplus::GUID OwnFormat() const;
  // The picture file: the stream's bytes, which the bitmap was decoded from (or failed to decode
  // from), or a deferred picture's; without either, the bitmap encoded with the encoder of its own
  // format. Empty without bitmap or encoder.
  std::vector<BYTE> Encode() const;
  // Writes the picture file (Encode); false when that fails.
  bool SaveToFile(const char* path) const;
  // The stream's length when there is one, else the length of the bitmap encoded afresh.
  uint64_t GetEncodedSize() const;
  // width * height * 4 bytes: blue, green, red, alpha scaled to 0..100; false without a bitmap.
  // With a context, a cancel is seen before every row (ThrowCancel ends the build by CWorkCancel,
  // leaving no buffer) and the position moves by range / height after every row.
  bool BuildPixelBuffer(CWorkContext* context = nullptr, double range = 0);

  void Serialize(CArchive& ar, int version) override;
  // Reads the record as Serialize does, but leaves its picture undecoded (a stream, no bitmap), so
  // that a reader may weigh every picture of a file before it decodes any (DecodeWithin).
  void LoadUndecoded(CArchive& ar, int version);
  // Decodes the stream into the bitmap as Serialize does, asking `allowance` for what the decode
  // makes before making it: a picture it refuses is not decoded (the bitmap is 0 x 0, OutOfMemory).
  void DecodeWithin(Gdiplus::PictureAllowance& allowance);

  int32_t id = 0;
  CString name;
  CString sourcePath;
  std::unique_ptr<Gdiplus::MemoryStream> stream;
  // The picture decoded from the stream. Nobody changes it once an image holds it, so an image's
  // copies (Clone, operator=) share it: a large picture is held once however often it is copied,
  // pasted or handed to a build job, whose threads only read it.
  std::shared_ptr<Gdiplus::Bitmap> bitmap;
  std::vector<BYTE> pixelBuffer;
  CLinkage linkage;
  CImageExportSetting exportSetting;
  CGImage* next = nullptr;
  int32_t spareInteger = 0;

 private:
  // Decodes the bitmap from the stream's start (asking the allowance, when there is one) and sets
  // the compression from its format.
  void DecodeStream(bool setCompression, Gdiplus::PictureAllowance* allowance = nullptr);
  // Everything Clone copies, into this definition (whose picture is already released).
  void CopyFrom(const CGImage& other);

  std::shared_ptr<CDeferredPicture> deferred_;
};

// Image records of files of this version carry one more DWORD after the source path.
constexpr int kImageExtraDwordVersion = 0;
