// JPEG through libjpeg-turbo. Colour pictures decode to 24-bit RGB, greyscale ones to 8-bit indexed
// with a grey palette; CMYK pictures are converted to RGB.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "platform/gdiplus/codecs.h"
#include "platform/gdiplus/config.h"

namespace Gdiplus::detail {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings about damaged data are not printed

// Whether the data could hold the picture its header claims: Huffman coding spends at least one
// bit on every 8 x 8 block of every component. Arithmetic coding can spend less: its pictures are
// bounded by the layer's size limit alone.
bool DataCanHoldPicture(const jpeg_decompress_struct& info, std::size_t size) {
  if (info.arith_code) return true;
  int hMax = 1, vMax = 1;
  for (int c = 0; c < info.num_components; ++c) {
    hMax = std::max(hMax, info.comp_info[c].h_samp_factor);
    vMax = std::max(vMax, info.comp_info[c].v_samp_factor);
  }
  std::uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const std::uint64_t width =
        (std::uint64_t(info.image_width) * info.comp_info[c].h_samp_factor + hMax - 1) / hMax;
    const std::uint64_t height =
        (std::uint64_t(info.image_height) * info.comp_info[c].v_samp_factor + vMax - 1) / vMax;
    blocks += (width + 7) / 8 * ((height + 7) / 8);
  }
  return blocks <= std::uint64_t(size) * 8;
}

// Ends a decode whose scans pass the limit, as soon as the scan's header is read: libjpeg calls
// it as it takes in each band of a multi-scan picture.
void OnProgress(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > config::kMaxJpegScans) (*info->err->error_exit)(info);
}

// Everything with a destructor lives outside the function that calls setjmp.
struct DecodeState {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  jpeg_progress_mgr progress{};
  Surface surface;
  std::vector<JSAMPLE> line;
  Status status = Ok;
};

// The bytes a decode holds besides its picture: a JPEG of several scans (progressive, or one scan a
// component) keeps the coefficients of the whole picture, 64 two-byte values an 8 x 8 block.
std::uint64_t CoefficientBytes(j_decompress_ptr info) {
  if (!jpeg_has_multiple_scans(info)) return 0;
  std::uint64_t blocks = 0;
  for (int c = 0; c < info->num_components; ++c)
    blocks +=
        std::uint64_t(info->comp_info[c].width_in_blocks + 1) * (info->comp_info[c].height_in_blocks + 1);
  return blocks * sizeof(JBLOCK);
}

bool RunDecode(DecodeState& s, const std::uint8_t* data, std::size_t size, PictureAllowance* allowance) {
  s.info.err = jpeg_std_error(&s.error.base);
  s.error.base.error_exit = OnError;
  s.error.base.output_message = OnMessage;
  if (setjmp(s.error.jump)) {
    jpeg_destroy_decompress(&s.info);
    if (s.status == Ok) s.status = GenericError;
    return false;
  }
  jpeg_create_decompress(&s.info);
  s.progress.progress_monitor = OnProgress;
  s.info.progress = &s.progress;
  jpeg_mem_src(&s.info, data, (unsigned long)size);
  jpeg_read_header(&s.info, TRUE);
  bool grey = s.info.num_components == 1;
  bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (!DataCanHoldPicture(s.info, size)) {
    jpeg_destroy_decompress(&s.info);
    s.status = OutOfMemory;  // refused by its size, like a picture above the limit
    return false;
  }
  const INT width = INT(std::min<JDIMENSION>(s.info.image_width, 0x7FFFFFFF));
  const INT height = INT(std::min<JDIMENSION>(s.info.image_height, 0x7FFFFFFF));
  const PixelFormat format = grey ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
  if (CheckSize(width, height) == Ok &&
      !Allowed(allowance, SurfaceBytes(width, height, format) + CoefficientBytes(&s.info))) {
    jpeg_destroy_decompress(&s.info);
    s.status = OutOfMemory;
    return false;
  }
  s.status = MakeSurface(width, height, format, &s.surface);
  if (s.status != Ok) {
    jpeg_destroy_decompress(&s.info);
    return false;
  }
  jpeg_start_decompress(&s.info);
  if (cmyk) s.line.resize(std::size_t(s.info.output_width) * 4);
  bool inverted = s.info.saw_Adobe_marker;
  while (s.info.output_scanline < s.info.output_height) {
    BYTE* row = s.surface.Row(INT(s.info.output_scanline));
    JSAMPROW target = cmyk ? s.line.data() : row;
    jpeg_read_scanlines(&s.info, &target, 1);
    if (cmyk) {
      for (JDIMENSION x = 0; x < s.info.output_width; ++x) {
        unsigned c = s.line[4 * x], m = s.line[4 * x + 1], y = s.line[4 * x + 2], k = s.line[4 * x + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        row[3 * x] = BYTE(y * k / 255);
        row[3 * x + 1] = BYTE(m * k / 255);
        row[3 * x + 2] = BYTE(c * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&s.info);
  jpeg_destroy_decompress(&s.info);
  return true;
}

struct EncodeState {
  jpeg_compress_struct info{};
  ErrorManager error{};
  std::vector<JSAMPLE> line;
  std::vector<ARGB> argb;
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
};

bool RunEncode(EncodeState& s, const Surface& surface, int quality) {
  s.info.err = jpeg_std_error(&s.error.base);
  s.error.base.error_exit = OnError;
  s.error.base.output_message = OnMessage;
  if (setjmp(s.error.jump)) {
    jpeg_destroy_compress(&s.info);
    return false;
  }
  jpeg_create_compress(&s.info);
  jpeg_mem_dest(&s.info, &s.output, &s.outputSize);
  s.info.image_width = JDIMENSION(surface.width);
  s.info.image_height = JDIMENSION(surface.height);
  s.info.input_components = 3;
  s.info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&s.info);
  jpeg_set_quality(&s.info, quality, TRUE);
  if (quality >= config::kFullChromaQuality) {
    for (int c = 0; c < s.info.num_components; ++c) {
      s.info.comp_info[c].h_samp_factor = 1;
      s.info.comp_info[c].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&s.info, TRUE);
  s.line.resize(std::size_t(surface.width) * 3);
  s.argb.resize(std::size_t(surface.width));
  while (s.info.next_scanline < s.info.image_height) {
    const BYTE* row = surface.Row(INT(s.info.next_scanline));
    JSAMPROW source = const_cast<JSAMPROW>(row);
    if (surface.format != PixelFormat24bppRGB) {
      // Other formats go through straight ARGB; alpha is dropped.
      UnpackRow(surface.format, row, surface.width, surface.palette, s.argb.data());
      PackRow(PixelFormat24bppRGB, s.argb.data(), surface.width, s.line.data());
      source = s.line.data();
    }
    jpeg_write_scanlines(&s.info, &source, 1);
  }
  jpeg_finish_compress(&s.info);
  jpeg_destroy_compress(&s.info);
  return true;
}

}  // namespace

Status DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage* out,
                  PictureAllowance* allowance) {
  auto state = std::make_unique<DecodeState>();
  if (!RunDecode(*state, data, size, allowance)) return state->status;
  DecodedImage image;
  image.rawFormat = ImageFormatJPEG;
  image.frames.push_back(std::move(state->surface));
  *out = std::move(image);
  return Ok;
}

Status EncodeJpeg(const Surface& surface, int quality, Bytes* out) {
  auto state = std::make_unique<EncodeState>();
  bool ok = RunEncode(*state, surface, quality);
  if (ok) out->assign(state->output, state->output + state->outputSize);
  std::free(state->output);
  return ok ? Ok : GenericError;
}

}  // namespace Gdiplus::detail
