/*
 * Holds an image definition's picture in up to three forms: its encoded file bytes in a memory
 * stream, a GDI+ bitmap decoded from them, or a deferred picture that answers size, format and
 * bytes without being decoded here. Loading from a file, a bitmap or an archive releases what was
 * held, fills the stream and decodes it through DecodeStream, which can also choose lossless or
 * lossy export from the decoded format. Reads try the bitmap first and then the deferred picture,
 * and encoding prefers the stored bytes to encoding again. Copies share the bitmap or the deferred
 * picture instead of decoding again, and archive loading can leave the bytes undecoded for
 * DecodeWithin.
 */
#include "authoring/image.h"

#include <cstring>
#include <new>

#include "authoring/archive_counts.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "swf/util/work_context.h"

// Returns 1 with encoder set to the CLSID of the GDI+ encoder whose format matches, and 0 with
// encoder untouched when the list cannot be read or nothing matches; a memory bitmap format is
// looked up as BMP.
int GetEncoderClsid(const Gdiplus::GUID& format, Gdiplus::CLSID* encoder) {
  const Gdiplus::GUID wanted = format == Gdiplus::ImageFormatMemoryBMP ? Gdiplus::ImageFormatBMP : format;
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0) return 0;
  std::vector<Gdiplus::ImageCodecInfo> encoders(count);
  if (Gdiplus::GetImageEncoders(count, size, encoders.data()) != Gdiplus::Ok) return 0;
  for (const Gdiplus::ImageCodecInfo& info : encoders) {
    if (info.FormatID == wanted) {
      *encoder = info.Clsid;
      return 1;
    }
  }
  return 0;
}

// The three values are written and read in the same order; the version is not consulted.
void CImageExportSetting::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) {
    ar << compression << useDocumentQuality << quality;
  } else {
    ar >> compression >> useDocumentQuality >> quality;
  }
}

// A null picture or one without area leaves an empty image. Pixel i goes to column i % width and
// row i / width, so width 4 puts pixel 5 at column 1, row 1; a short pixel array leaves the rest
// of the bitmap as created. LoadFromImage then encodes it as PNG, because a memory bitmap with
// alpha takes that format in OwnFormatOf.
CGImage::CGImage(const std::shared_ptr<const ImageBitmap>& picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  Gdiplus::Bitmap bitmapOfPicture(picture->width, picture->height, Gdiplus::PixelFormat32bppARGB);
  const std::size_t count = static_cast<std::size_t>(picture->width) * picture->height;
  for (std::size_t i = 0; i < count && i < picture->pixels.size(); ++i) {
    bitmapOfPicture.SetPixel(static_cast<INT>(i % picture->width), static_cast<INT>(i / picture->width),
                             Gdiplus::Color(picture->pixels[i]));
  }
  LoadFromImage(bitmapOfPicture, nullptr);
}

CGImage::~CGImage() {
  Release();
}

// Drops every form of the picture along with its name and path; id, linkage and export setting
// stay.
void CGImage::Release() {
  pixelBuffer.clear();
  pixelBuffer.shrink_to_fit();
  bitmap.reset();
  stream.reset();
  deferred_.reset();
  sourcePath.Empty();
  name.Empty();
}

void CGImage::DecodeStream(bool setCompression, Gdiplus::PictureAllowance* allowance) {
  // Rewinds first, since saving into the stream leaves its position at the end. With an allowance
  // the bitmap is built from the stream's bytes under it rather than from the stream object. The
  // stream must exist.
  stream->Seek(0, Gdiplus::SeekOrigin::Begin);
  if (allowance)
    bitmap = std::make_shared<Gdiplus::Bitmap>(stream->Bytes().data(), stream->Bytes().size(), *allowance);
  else
    bitmap = std::make_shared<Gdiplus::Bitmap>(stream.get());
  if (!setCompression) return;
  Gdiplus::GUID raw = Gdiplus::ImageFormatUndefined;
  bitmap->GetRawFormat(&raw);
  // PNG and GIF get the lossless setting and every other format the lossy one.
  if (raw == Gdiplus::ImageFormatPNG || raw == Gdiplus::ImageFormatGIF)
    exportSetting.SetLossless();
  else
    exportSetting.SetLossyToggle();
}

CGImage* CGImage::CreateFromFile(const CString& path) {
  auto image = std::make_unique<CGImage>();
  if (!image->LoadFromFile(path)) return nullptr;
  return image.release();
}

CGImage* CGImage::CreateDeferred(std::shared_ptr<CDeferredPicture> picture) {
  if (!picture) return nullptr;
  auto* image = new CGImage;
  image->deferred_ = std::move(picture);
  // Only PNG gets the lossless setting here, so a deferred GIF gets the lossy one, unlike in
  // DecodeStream.
  if (image->deferred_->RawFormat() == Gdiplus::ImageFormatPNG)
    image->exportSetting.SetLossless();
  else
    image->exportSetting.SetLossyToggle();
  return image;
}

int CGImage::GetWidth() const {
  // The decoded bitmap comes first, then the deferred picture, else 0.
  if (bitmap) return static_cast<int>(bitmap->GetWidth());
  return deferred_ ? static_cast<int>(deferred_->Width()) : 0;
}

int CGImage::GetHeight() const {
  if (bitmap) return static_cast<int>(bitmap->GetHeight());
  return deferred_ ? static_cast<int>(deferred_->Height()) : 0;
}

Gdiplus::Bitmap* CGImage::Pixels() const {
  if (bitmap) return bitmap.get();
  // For a deferred picture this goes through Decoded, so asking for pixels decodes it.
  return deferred_ ? deferred_->Decoded().get() : nullptr;
}

CGImage* CGImage::CreateFromImage(Gdiplus::Bitmap& picture, const Gdiplus::CLSID* encoder) {
  auto image = std::make_unique<CGImage>();
  if (!image->LoadFromImage(picture, encoder)) return nullptr;
  return image.release();
}

bool CGImage::LoadFromFile(const CString& path) {
  // Releasing first means a failed open or a short read leaves an empty image with no name or
  // path.
  Release();
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
    return false;
  file.Close();
  sourcePath = path;
  // The name is what follows the later of the last backslash and the last slash: for "C:\a/b.png"
  // the backslash is at 2 and the slash at 4, giving "b.png"; with neither, both finds give -1 and
  // the whole path is kept.
  const int slash =
      path.ReverseFind('\\') > path.ReverseFind('/') ? path.ReverseFind('\\') : path.ReverseFind('/');
  name = path.Mid(slash + 1);
  // The bytes as read stay in the stream, so Encode can hand them back unchanged.
  stream = std::make_unique<Gdiplus::MemoryStream>(std::move(bytes));
  DecodeStream(true);
  return true;
}

namespace {
Gdiplus::GUID OwnFormatOf(const Gdiplus::Bitmap& picture) {
  Gdiplus::GUID raw = Gdiplus::ImageFormatUndefined;
  picture.GetRawFormat(&raw);
  // A bitmap built in memory has no file format of its own: it is saved as PNG when its pixel
  // format has alpha and as BMP otherwise.
  if (raw == Gdiplus::ImageFormatMemoryBMP)
    return (picture.GetPixelFormat() & Gdiplus::PixelFormatAlpha) ? Gdiplus::ImageFormatPNG
                                                                  : Gdiplus::ImageFormatBMP;
  return raw;
}
}  // namespace

bool CGImage::LoadFromImage(Gdiplus::Bitmap& picture, const Gdiplus::CLSID* encoder) {
  Release();
  // The picture is saved into a new stream and that stream is decoded, so the image's bitmap is
  // what came out of the encoder, not the picture passed in. Without an encoder, the picture's own
  // format picks one.
  stream = std::make_unique<Gdiplus::MemoryStream>();
  Gdiplus::CLSID own{};
  if (!encoder) {
    if (!GetEncoderClsid(OwnFormatOf(picture), &own)) return false;
    encoder = &own;
  }
  if (picture.Save(stream.get(), encoder) != Gdiplus::Ok) return false;
  DecodeStream(true);
  return true;
}

Gdiplus::GUID CGImage::OwnFormat() const {
  // A deferred picture that has not been decoded here answers with its own raw format.
  if (!bitmap && deferred_) return deferred_->RawFormat();
  return bitmap ? OwnFormatOf(*bitmap) : Gdiplus::ImageFormatUndefined;
}

std::vector<BYTE> CGImage::Encode() const {
  if (!bitmap && deferred_) return deferred_->Bytes();
  // The file the bitmap was decoded from, as it came: the pixels encoded again would lose a GIF's
  // later frames and a JPEG's quality, and a picture that did not decode has nothing but its bytes.
  if (stream && !stream->Bytes().empty()) return stream->Bytes();
  // Only a bitmap without stored bytes is encoded again, in its own format; an empty result means
  // nothing could be encoded.
  if (!bitmap) return {};
  Gdiplus::CLSID encoder{};
  if (!GetEncoderClsid(OwnFormat(), &encoder)) return {};
  Gdiplus::MemoryStream encoded;
  if (bitmap->Save(&encoded, &encoder) != Gdiplus::Ok) return {};
  return encoded.Bytes();
}

bool CGImage::SaveToFile(const char* path) const {
  // An image that has no bytes to give writes no file and answers false; a CFile failure arrives
  // as a CFileException pointer, which is deleted before answering false.
  const std::vector<BYTE> bytes = Encode();
  if (bytes.empty()) return false;
  try {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return true;
}

uint64_t CGImage::GetEncodedSize() const {
  if (!stream && deferred_) return deferred_->Bytes().size();
  // The stored stream's size when there is one; otherwise the deferred bytes, or the bitmap
  // encoded afresh, which does the whole encoding just to measure it.
  return stream ? stream->Size() : Encode().size();
}

void CGImage::CopyFrom(const CGImage& other) {
  // The picture is taken by the first case that fits; the other image's pixel buffer is not
  // copied, and what this image held is not released here (operator= does that first).
  id = other.id;
  name = other.name;
  sourcePath = other.sourcePath;
  spareInteger = other.spareInteger;
  linkage.Copy(other.linkage);
  exportSetting.Copy(other.exportSetting);
  if (other.deferred_ && !other.bitmap) {
    // Shared: a large picture is neither copied nor decoded for every build job.
    deferred_ = other.deferred_;
  } else if (other.bitmap && other.stream) {
    // The stream holds the encoded picture the bitmap was decoded from: the copy takes both as
    // they are, so its pixels are exactly the original's (a lossy format encoded again would
    // differ) and a large picture is neither encoded nor decoded on every copy. The bitmap, which
    // nobody changes, is shared: its pixels are held once however many copies there are.
    stream = std::make_unique<Gdiplus::MemoryStream>(other.stream->Bytes());
    bitmap = other.bitmap;
  } else if (other.bitmap) {
    // A bitmap without bytes is encoded, and the copy decodes its own bitmap from those bytes; the
    // compression choice is not redone, so the copied export setting stands.
    stream = std::make_unique<Gdiplus::MemoryStream>(other.Encode());
    DecodeStream(false);
  } else if (other.stream) {
    // Read but not decoded: the bytes as they were stored.
    stream = std::make_unique<Gdiplus::MemoryStream>(other.stream->Bytes());
  }
}

CGImage* CGImage::Clone() const {
  auto* copy = new CGImage;
  copy->CopyFrom(*this);
  return copy;
}

CGImage& CGImage::operator=(const CGImage& other) {
  // Returns early on self-assignment, since Release would otherwise clear the source before it is
  // copied.
  if (this == &other) return *this;
  Release();
  CopyFrom(other);
  return *this;
}

const std::vector<BYTE>* CGImage::FileBytes() const {
  // Deferred bytes come first; the result is null when the image holds no bytes at all.
  if (deferred_) return &deferred_->Bytes();
  return stream ? &stream->Bytes() : nullptr;
}

bool CGImage::HoldsDecodedBitmap() const {
  return bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

bool CGImage::DidNotDecode() const {
  // True only for stored, non-empty bytes that gave no bitmap with area; a deferred picture never
  // counts.
  return !deferred_ && stream && !stream->Bytes().empty() && !HoldsDecodedBitmap();
}

bool CGImage::IsSameBitmap(const CGImage& other) const {
  // An image with neither a bitmap nor a deferred picture matches nothing, itself included.
  if ((!bitmap && !deferred_) || (!other.bitmap && !other.deferred_)) return false;
  if (!HoldsDecodedBitmap() || !other.HoldsDecodedBitmap()) {
    // Compared without pixels: a deferred picture is decoded by the build worker only (a paste or
    // a fill's check on the UI thread would take seconds and hundreds of megabytes a picture), and
    // a picture that did not decode has none. The same file bytes decode to the same pixels.
    if (deferred_ && deferred_ == other.deferred_) return true;
    const std::vector<BYTE>* mine = FileBytes();
    const std::vector<BYTE>* theirs = other.FileBytes();
    return mine && theirs && GetWidth() == other.GetWidth() && GetHeight() == other.GetHeight() &&
           *mine == *theirs;
  }
  Gdiplus::GUID myFormat{}, theirFormat{};
  bitmap->GetRawFormat(&myFormat);
  other.bitmap->GetRawFormat(&theirFormat);
  // Different raw formats count as different pictures even when the pixels agree.
  if (!(myFormat == theirFormat)) return false;
  Gdiplus::Bitmap* mine = bitmap.get();
  Gdiplus::Bitmap* theirs = other.bitmap.get();
  if (mine == theirs) return true;
  Gdiplus::Bitmap& x = *mine;
  Gdiplus::Bitmap& y = *theirs;
  // An animation is its frames and their delays, not the first frame the pixels below are: it is
  // the same picture only as the same file (the frames are not walked, as that would move the
  // active frame of a bitmap other threads read).
  if (x.GetFrameCount(&Gdiplus::FrameDimensionTime) > 1 ||
      y.GetFrameCount(&Gdiplus::FrameDimensionTime) > 1) {
    const std::vector<BYTE>* myFile = FileBytes();
    const std::vector<BYTE>* theirFile = other.FileBytes();
    return myFile && theirFile && *myFile == *theirFile;
  }
  // Pixels are compared as raw bytes, so size and pixel format must agree first.
  if (x.GetWidth() != y.GetWidth() || x.GetHeight() != y.GetHeight() ||
      x.GetPixelFormat() != y.GetPixelFormat())
    return false;
  Gdiplus::Rect whole(0, 0, static_cast<INT>(x.GetWidth()), static_cast<INT>(x.GetHeight()));
  Gdiplus::BitmapData dx{};
  Gdiplus::BitmapData dy{};
  if (x.LockBits(&whole, Gdiplus::ImageLockModeRead, x.GetPixelFormat(), &dx) != Gdiplus::Ok) return false;
  if (y.LockBits(&whole, Gdiplus::ImageLockModeRead, y.GetPixelFormat(), &dy) != Gdiplus::Ok) {
    x.UnlockBits(&dx);
    return false;
  }
  // Whole stride rows are compared, padding included, and differing strides count as different: a
  // width of 3 at 32 bits a pixel gives a stride of 12, so 12 bytes are compared on each row.
  const std::size_t rowBytes = static_cast<std::size_t>(dx.Stride < 0 ? -dx.Stride : dx.Stride);
  bool same = dx.Stride == dy.Stride;
  for (UINT row = 0; same && row < dx.Height; ++row) {
    const BYTE* px = static_cast<const BYTE*>(dx.Scan0) + static_cast<std::ptrdiff_t>(row) * dx.Stride;
    const BYTE* py = static_cast<const BYTE*>(dy.Scan0) + static_cast<std::ptrdiff_t>(row) * dy.Stride;
    same = std::memcmp(px, py, rowBytes) == 0;
  }
  x.UnlockBits(&dx);
  y.UnlockBits(&dy);
  return same;
}

bool CGImage::HasAlpha() const {
  // A deferred picture is decoded to answer; only the listed pixel formats count as having alpha.
  const Gdiplus::Bitmap* pixels = Pixels();
  if (!pixels) return false;
  const Gdiplus::PixelFormat f = pixels->GetPixelFormat();
  return f == Gdiplus::PixelFormat16bppARGB1555 || f == Gdiplus::PixelFormat32bppARGB ||
         f == Gdiplus::PixelFormat32bppPARGB || f == Gdiplus::PixelFormat64bppARGB ||
         f == Gdiplus::PixelFormat64bppPARGB;
}

void CGImage::SetNameAndPath(const char* newName, const char* path) {
  name = newName ? newName : "";
  sourcePath = path ? path : "";
}

bool CGImage::SetNameAndPathAndLoad(const char* newName, const char* path) {
  SetNameAndPath(newName, path);
  // Loading releases the definition first, name and path included.
  const CString givenName = name;
  const CString givenPath = sourcePath;
  if (!LoadFromFile(givenPath)) return false;
  if (!givenName.IsEmpty()) name = givenName;
  return true;
}

// Fills pixelBuffer with four bytes a pixel in blue, green, red, alpha order, the alpha scaled
// from 0..255 to 0..100 by integer division (255 gives 100, 128 gives 50). Progress moves on by
// range / height after each row, starting from the context's position. A failed allocation or
// pixel read answers false, and the failed read leaves the buffer partly filled; a cancel clears
// the buffer before ThrowCancel.
bool CGImage::BuildPixelBuffer(CWorkContext* context, double range) {
  pixelBuffer.clear();
  pixelBuffer.shrink_to_fit();
  const Gdiplus::Bitmap* pixels = Pixels();
  if (!pixels) return false;
  const UINT w = pixels->GetWidth();
  const UINT h = pixels->GetHeight();
  try {
    pixelBuffer.resize(static_cast<std::size_t>(w) * h * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const double step = context && h > 0 ? range / h : 0;
  double position = context ? context->GetPos() : 0;
  std::size_t at = 0;
  for (UINT y = 0; y < h; ++y) {
    if (context && context->IsCancelled()) {
      pixelBuffer.clear();
      pixelBuffer.shrink_to_fit();
      context->ThrowCancel();
    }
    for (UINT x = 0; x < w; ++x) {
      Gdiplus::Color colour;
      if (pixels->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &colour) != Gdiplus::Ok) return false;
      pixelBuffer[at++] = colour.GetB();
      pixelBuffer[at++] = colour.GetG();
      pixelBuffer[at++] = colour.GetR();
      pixelBuffer[at++] = static_cast<BYTE>(colour.GetA() * 100 / 255);
    }
    if (context) {
      position += step;
      context->UpdatePos(static_cast<int>(position), true);
    }
  }
  return true;
}

void CGImage::Serialize(CArchive& ar, int version) {
  // Storing writes the bytes from Encode, so stored file bytes or a deferred picture's bytes go
  // out unchanged. Loading decodes without choosing a compression, keeping the export setting read
  // from the archive.
  if (ar.IsStoring()) {
    ar << id << name << sourcePath << spareInteger;
    linkage.Serialize(ar, version);
    exportSetting.Serialize(ar, version);
    WriteByteArray(ar, Encode());
    return;
  }
  LoadUndecoded(ar, version);
  DecodeStream(false);
}

void CGImage::LoadUndecoded(CArchive& ar, int version) {
  ar >> id >> name >> sourcePath;
  // Archives of kImageExtraDwordVersion have one more value after the path, which is read and
  // dropped.
  if (version == kImageExtraDwordVersion) {
    uint32_t dropped = 0;
    ar >> dropped;
  }
  ar >> spareInteger;
  linkage.Serialize(ar, version);
  exportSetting.Serialize(ar, version);
  std::vector<BYTE> bytes = ReadByteArray(ar);
  // Clears every decoded form and keeps only the stored bytes; decoding is left to DecodeStream or
  // DecodeWithin.
  pixelBuffer.clear();
  bitmap.reset();
  deferred_.reset();
  stream = std::make_unique<Gdiplus::MemoryStream>(std::move(bytes));
}

void CGImage::DecodeWithin(Gdiplus::PictureAllowance& allowance) {
  // Does nothing without stored bytes; the allowance goes to the bitmap built from them.
  if (stream) DecodeStream(false, &allowance);
}
