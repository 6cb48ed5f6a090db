// The archive's stored form, both ways, and its failures on damaged input.
#include "platform/mfc/archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"
#include "platform/win32/regular_file.h"

namespace {

using Bytes = std::vector<BYTE>;

// Runs write against a fresh store archive over a memory file and returns the bytes. Close inside
// the block pushes the buffered writes into the file before Bytes() is read, and bufferSize lets a
// caller force a small buffer.
Bytes Store(const std::function<void(CArchive&)>& write, int bufferSize = 4096) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, bufferSize);
    write(ar);
    ar.Close();
  }
  return file.Bytes();
}

std::unique_ptr<CMemFile> FileOf(const Bytes& bytes) {
  return std::make_unique<CMemFile>(bytes.data(), static_cast<UINT>(bytes.size()));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Repeat(BYTE value, std::size_t count) {
  return Bytes(count, value);
}

// One primitive with its golden stored bytes, and the write and read-back checks that must agree
// with them.
struct PrimitiveCase {
  const char* name;
  std::function<void(CArchive&)> write;
  Bytes bytes;
  std::function<void(CArchive&)> readAndCheck;
};

template <typename T>
PrimitiveCase Primitive(const char* name, T value, Bytes bytes) {
  return {name, [value](CArchive& ar) { ar << value; }, std::move(bytes),
          [value, name](CArchive& ar) {
            T read{};
            ar >> read;
            // NaN never equals itself, so a NaN value is checked with isnan instead of EXPECT_EQ;
            // -0 equals +0 under ==, so the sign of zero is checked only through the stored bytes.
            if constexpr (std::is_floating_point_v<T>) {
              if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(read)) << name;
                return;
              }
            }
            EXPECT_EQ(read, value) << name;
          }};
}

// Numbers are stored little-endian at their own width. Text lengths below 255 take one byte. From
// 255 up to 0xFFFD they take the byte 0xFF then a WORD, so 300 = 0x012C gives FF 2C 01. From
// 0xFFFE the WORD 0xFFFF follows and a DWORD holds the length. UTF-8 text counts bytes, so one
// two-byte character stores length 2.
std::vector<PrimitiveCase> PrimitiveCases() {
  return {
      Primitive<BYTE>("BYTE", 0xAB, {0xAB}),
      Primitive<bool>("bool true", true, {0x01}),
      Primitive<bool>("bool false", false, {0x00}),
      Primitive<WORD>("WORD", 0x1234, {0x34, 0x12}),
      Primitive<short>("short -2", -2, {0xFE, 0xFF}),
      Primitive<int>("int32 -1", -1, {0xFF, 0xFF, 0xFF, 0xFF}),
      Primitive<int>("int32", 0x12345678, {0x78, 0x56, 0x34, 0x12}),
      Primitive<DWORD>("DWORD", 0xDEADBEEFu, {0xEF, 0xBE, 0xAD, 0xDE}),
      Primitive<LONG>("LONG min", std::numeric_limits<LONG>::min(), {0x00, 0x00, 0x00, 0x80}),
      Primitive<LONGLONG>("int64", 0x0102030405060708LL, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}),
      Primitive<ULONGLONG>("uint64 max", ~0ULL, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
      Primitive<float>("float 1.5", 1.5f, {0x00, 0x00, 0xC0, 0x3F}),
      Primitive<float>("float -0", -0.0f, {0x00, 0x00, 0x00, 0x80}),
      Primitive<double>("double 1.0", 1.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}),
      Primitive<double>("double -2.5", -2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}),
      Primitive<CString>("empty text", CString(), {0x00}),
      Primitive<CString>("short text", CString("abc"), {0x03, 'a', 'b', 'c'}),
      Primitive<CString>("UTF-8 text counts bytes", CString("\xC3\xA9"), {0x02, 0xC3, 0xA9}),
      Primitive<CString>("254 characters", CString('x', 254), Concat({{0xFE}, Repeat('x', 254)})),
      Primitive<CString>("255 characters", CString('y', 255), Concat({{0xFF, 0xFF, 0x00}, Repeat('y', 255)})),
      Primitive<CString>("300 characters", CString('z', 300), Concat({{0xFF, 0x2C, 0x01}, Repeat('z', 300)})),
      Primitive<CString>("0xFFFD characters", CString('a', 0xFFFD),
                         Concat({{0xFF, 0xFD, 0xFF}, Repeat('a', 0xFFFD)})),
      Primitive<CString>("0xFFFE characters", CString('b', 0xFFFE),
                         Concat({{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, Repeat('b', 0xFFFE)})),
      Primitive<CString>("0x10000 characters", CString('c', 0x10000),
                         Concat({{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, Repeat('c', 0x10000)})),
  };
}

TEST(ArchivePrimitives, StoreMatchesGoldenBytes) {
  for (const PrimitiveCase& c : PrimitiveCases()) {
    EXPECT_EQ(Store(c.write), c.bytes) << c.name;
    // 128 bytes is shorter than the longer texts, so the same golden bytes must come out when
    // values span the buffer's end.
    EXPECT_EQ(Store(c.write, 128), c.bytes) << c.name << " through a small buffer";
  }
}

TEST(ArchivePrimitives, LoadGoldenBytes) {
  for (const PrimitiveCase& c : PrimitiveCases()) {
    auto file = FileOf(c.bytes);
    CArchive ar(file.get(), CArchive::load, 128);
    c.readAndCheck(ar);
    BYTE extra;
    // A further one-byte read returning 0 shows each case consumes exactly its golden bytes.
    EXPECT_EQ(ar.Read(&extra, 1), 0u) << c.name << " leaves nothing unread";
  }
}

TEST(ArchivePrimitives, AnyNonZeroByteReadsAsTrue) {
  // Store writes true as 0x01, but load accepts any non-zero byte as true.
  for (BYTE stored : {BYTE(1), BYTE(2), BYTE(0x80), BYTE(0xFF)}) {
    auto file = FileOf({stored});
    CArchive ar(file.get(), CArchive::load);
    bool value = false;
    ar >> value;
    EXPECT_TRUE(value) << int(stored);
  }
}

TEST(ArchivePrimitives, Utf16MarkedTextsConvertToUtf8) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string text;
  };
  // The prefix FF, FE FF marks UTF-16: the escape byte, the WORD 0xFFFE, then a length in 16-bit
  // units in the usual byte form, then little-endian units. The empty case has length 0 and no
  // units. A lone surrogate is not dropped but comes out as three UTF-8 bytes.
  const std::vector<Case> cases = {
      {"ascii", {0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 'i', 0x00}, "hi"},
      {"empty", {0xFF, 0xFE, 0xFF, 0x00}, ""},
      {"e acute and euro", {0xFF, 0xFE, 0xFF, 0x02, 0xE9, 0x00, 0xAC, 0x20}, "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {"lone surrogate", {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8}, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    auto file = FileOf(c.bytes);
    CArchive ar(file.get(), CArchive::load);
    CString text;
    ar >> text;
    EXPECT_EQ(text.str(), c.text) << c.name;
  }
  // 300 units behind a WORD length inside the UTF-16 form.
  Bytes units;
  for (int i = 0; i < 300; ++i) units.insert(units.end(), {'q', 0x00});
  // After the marker, the escape byte FF and the WORD 0x012C give 300 units, which is 600 bytes of
  // text.
  auto file = FileOf(Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}, units}));
  CArchive ar(file.get(), CArchive::load);
  CString text;
  ar >> text;
  EXPECT_EQ(text, CString('q', 300));
}

TEST(ArchivePrimitives, SixtyFourBitLengthForm) {
  // The 64-bit form reads back; lengths above 0x7FFFFFFF are refused before any allocation.
  auto small = FileOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'});
  CArchive ar(small.get(), CArchive::load);
  CString text;
  ar >> text;
  EXPECT_EQ(text, "abc");

  // The eight length bytes read little-endian are 0x80000000, one past 0x7FFFFFFF.
  auto huge = FileOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0});
  CArchive hugeArchive(huge.get(), CArchive::load);
  try {
    hugeArchive >> text;
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::genericException);
    e->Delete();
  }
}

TEST(ArchivePrimitives, CountForm) {
  struct Case {
    DWORD_PTR count;
    Bytes bytes;
  };
  // Counts below 0xFFFF take a WORD. 0xFFFF itself and above take the WORD 0xFFFF then a DWORD, as
  // 0x12345678 giving FF FF 78 56 34 12 shows.
  const std::vector<Case> cases = {
      {0, {0x00, 0x00}},
      {0x1234, {0x34, 0x12}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
    auto file = FileOf(c.bytes);
    CArchive ar(file.get(), CArchive::load);
    EXPECT_EQ(ar.ReadCount(), c.count);
  }
}

// Every truncation of a valid stream raises endOfFile naming the file, never anything worse.
TEST(ArchiveErrors, EveryTruncationRaisesEndOfFile) {
  // The 300-character text and the count 70000 put the WORD and DWORD length forms into the
  // stream, so cuts land inside each prefix form as well as inside values.
  const Bytes whole = Store([](CArchive& ar) {
    ar << int(7) << CString('s', 300) << 2.5 << true << CString("tail") << WORD(9);
    ar.WriteCount(70000);
  });
  const auto path = zentrix::testing::OutputDir() / "truncated.bin";
  // cut stops one short of the full size, so each read sequence runs out somewhere. A real file is
  // used so the exception carries its path.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    zentrix::testing::WriteFile(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 4096);
    try {
      int i;
      CString s, t;
      double d;
      bool b;
      WORD w;
      ar >> i >> s >> d >> b >> t >> w;
      ar.ReadCount();
      ADD_FAILURE() << "no exception at cut " << cut;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << cut;
      CString text;
      EXPECT_TRUE(e->GetErrorMessage(text));
      EXPECT_EQ(text.str(), "Attempted to access " + path.string() + " past its end.");
      e->Delete();
    }
  }
}

TEST(ArchiveErrors, HostileStringLengthDoesNotAllocateItsSize) {
  // A DWORD length of 0x7FFFFFFF over a 10-byte file: endOfFile after the few real bytes.
  auto file = FileOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'});
  CArchive ar(file.get(), CArchive::load);
  CString text;
  try {
    ar >> text;
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

// An archive told the most bytes a text may take refuses a longer one from its length prefix,
// in every length form and as UTF-16, before reading any of it; and will not write one.
TEST(ArchiveErrors, ATextAboveTheBoundIsRefusedFromItsLength) {
  const struct {
    const char* name;
    Bytes prefix;  // the length prefix
    // Text bytes after the prefix. The dword case has 0, because its refusal comes before any of
    // the body is needed.
    std::size_t bytes;
    int cause;  // -1: read
  } cases[] = {
      {"byte form at the bound", {10}, 10, -1},
      {"byte form past it", {11}, 11, CArchiveException::textTooLong},
      {"word form", {0xFF, 11, 0}, 11, CArchiveException::textTooLong},
      {"dword form", {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x7F}, 0, CArchiveException::textTooLong},
      {"64-bit form", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {11, 0, 0, 0, 0, 0, 0, 0}}), 11,
       CArchiveException::textTooLong},
      {"UTF-16 at the bound", {0xFF, 0xFE, 0xFF, 5}, 10, -1},
      {"UTF-16 past it", {0xFF, 0xFE, 0xFF, 6}, 12, CArchiveException::textTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing 0x2A keeps the file from ending where the text does. UTF-16 bounds count bytes:
    // 5 units are 10 bytes and pass, while 6 are 12 and fail.
    auto file = FileOf(Concat({c.prefix, Repeat('a', c.bytes), {0x2A}}));
    CArchive ar(file.get(), CArchive::load);
    ar.SetMaxStringBytes(10);
    int cause = -1;
    try {
      CString text;
      ar >> text;
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    // cause stays -1 when the read succeeds, which only the at-the-bound cases expect.
    EXPECT_EQ(cause, c.cause);
  }
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.SetMaxStringBytes(10);
  // Ten bytes equal the bound and store; the eleven-byte text must throw textTooLong.
  ar << CString("0123456789");
  try {
    ar << CString("0123456789a");
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::textTooLong);
    e->Delete();
  }
}

// Reading from a store archive raises writeOnly, and writing to a load archive raises readOnly:
// the cause names the archive's mode, not the refused operation.
TEST(ArchiveErrors, WrongDirectionIsRefused) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  int value = 0;
  try {
    storing >> value;
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
    e->Delete();
  }
  auto input = FileOf({1, 2, 3, 4});
  CArchive loading(input.get(), CArchive::load);
  try {
    loading << value;
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
    e->Delete();
  }
}

TEST(ArchiveErrors, ReportedTexts) {
  // boxes records each message box request, so the text and style that ReportError asks for can be
  // checked.
  zentrix::ui::ScriptedResponder boxes;
  struct Case {
    int cause;
    const char* file;
    const char* text;
  };
  // A null file name is reported as an unnamed file, and a named one appears verbatim in the
  // end-of-file text.
  const Case cases[] = {
      {CArchiveException::badIndex, nullptr, "an unnamed file has a bad format."},
      {CArchiveException::endOfFile, "/tmp/x/base.kqz", "Attempted to access /tmp/x/base.kqz past its end."},
  };
  for (const Case& c : cases) {
    // Exceptions are heap objects released by Delete, as each catch in these tests does.
    CArchiveException* e = new CArchiveException(c.cause, c.file);
    EXPECT_EQ(e->ReportError(), IDOK);
    e->Delete();
    ASSERT_FALSE(boxes.Requests().empty());
    EXPECT_EQ(boxes.Requests().back().text, c.text);
    EXPECT_EQ(boxes.Requests().back().type, MB_OK);
  }
}

TEST(ArchiveFile, RoundTripThroughARealFileWithSmallBuffer) {
  const auto path = zentrix::testing::OutputDir() / "round trip.bin";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 128);
    // String lengths cycle 0..299, so both the byte and WORD length prefixes cross the 128-byte
    // buffer's edges. The i/3 values compare exactly because a double is stored as its 8 bytes.
    for (int i = 0; i < 1000; ++i) ar << i << CString('k', i % 300) << static_cast<double>(i) / 3;
    // Archive and file are closed before the block ends, so the reader below sees every byte.
    ar.Close();
    file.Close();
  }
  CFile file(path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load, 128);
  for (int i = 0; i < 1000; ++i) {
    int n;
    CString s;
    double d;
    ar >> n >> s >> d;
    ASSERT_EQ(n, i);
    ASSERT_EQ(s, CString('k', i % 300));
    ASSERT_EQ(d, static_cast<double>(i) / 3);
  }
}

TEST(ArchiveFile, FlushOfLoadingArchiveGivesBackUnreadBytes) {
  auto file = FileOf({1, 2, 3, 4, 5, 6, 7, 8});
  {
    CArchive ar(file.get(), CArchive::load);
    BYTE first;
    ar >> first;
    // Close gives back the bytes the archive took but did not hand out, leaving the file at
    // position 1 after one BYTE was read.
    ar.Close();
  }
  EXPECT_EQ(file->GetPosition(), 1u);
}

}  // namespace

namespace {

// `long` and size_t differ in width between the platforms: the archive refuses them at compile time.
template <typename T>
concept Storable = requires(CArchive& ar, T value) {
  ar << value;
};
static_assert(Storable<int> && Storable<DWORD> && Storable<LONG> && Storable<LONGLONG> && Storable<BYTE>);
static_assert(!Storable<long> && !Storable<unsigned long> && !Storable<std::size_t>);

TEST(ArchiveByteArray, CountFormAndHostileCounts) {
  const Bytes small = {1, 2, 3};
  // A byte array is its count in the count form followed by the raw bytes, so 3 gives 03 00 before
  // 1, 2, 3.
  EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteByteArray(small); }), (Bytes{0x03, 0x00, 1, 2, 3}));
  const Bytes big(0x10000, 0x5A);
  const Bytes stored = Store([&](CArchive& ar) { ar.WriteByteArray(big); });
  // 0x10000 bytes is above 0xFFFE, so the count takes FF FF and then the DWORD 0x00010000.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 6), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
  auto file = FileOf(stored);
  CArchive ar(file.get(), CArchive::load);
  EXPECT_EQ(ar.ReadByteArray(), big);

  // A count of 0xFFFFFFFE over a few bytes: endOfFile, without allocating the count.
  auto hostile = FileOf({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2});
  CArchive hostileArchive(hostile.get(), CArchive::load);
  try {
    hostileArchive.ReadByteArray();
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  // The file holds only the count 16. ReadByteArray(8) raising badIndex rather than endOfFile
  // shows the bound is checked before any data is read.
  auto limited = FileOf({0x10, 0x00});
  CArchive limitedArchive(limited.get(), CArchive::load);
  try {
    limitedArchive.ReadByteArray(8);
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
    e->Delete();
  }
}

}  // namespace

namespace {

TEST(ArchiveErrors, FullDiskRaisesTheFileException) {
  const std::string path = (zentrix::testing::OutputDir() / "full.bin").string();
  // While diskFull lives, file writes past 64 bytes fail with the disk-full cause.
  zentrix::testing::FileSizeLimit diskFull(64);
  CFile full(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&full, CArchive::store, 128);
  try {
    for (int i = 0; i < 1000; ++i) ar << i;  // passes the buffer: the file write fails
    // 4000 bytes of ints pass both the 128-byte buffer and the 64-byte cap; Flush writes out
    // whatever remains if no write failed inside the loop.
    ar.Flush();
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_strFileName, path);
    e->Delete();
  }
  ar.Abort();
}

// A device is not a file: a write is refused at the open, named, and the device stays.
TEST(ArchiveErrors, ADeviceIsRefusedAtTheOpen) {
  CFileException error;
  CFile device;
  EXPECT_FALSE(device.Open("/dev/full", CFile::modeWrite, &error));
  EXPECT_EQ(error.m_lOsError, zentrix::win32::kNotRegularFileError);
  EXPECT_EQ(error.m_strFileName, "/dev/full");
}

// Random bytes read as a mix of primitives: every outcome is a value or an archive exception.
TEST(ArchiveErrors, RandomInputNeverMisbehaves) {
  // The seed is fixed, so each run sees the same 300 inputs and a failure reproduces.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    // Sizes run from 0 to 63, so an input can be an empty file.
    Bytes bytes(random() % 64);
    // About a quarter of the bytes are forced to 0xFF, the escape byte of the length and count
    // forms, so long and hostile prefixes come up often.
    for (BYTE& b : bytes) b = static_cast<BYTE>(random() % 4 == 0 ? 0xFF : random());
    auto file = FileOf(bytes);
    CArchive ar(file.get(), CArchive::load, 128);
    try {
      for (int step = 0; step < 50; ++step) {
        switch (random() % 4) {
          case 0: {
            CString s;
            ar >> s;
            break;
          }
          case 1:
            ar.ReadCount();
            break;
          case 2:
            // A 1 MiB bound stops random counts from being taken at full size; a larger count
            // raises badIndex.
            ar.ReadByteArray(1 << 20);
            break;
          default: {
            double d;
            ar >> d;
          }
        }
      }
    } catch (CArchiveException* e) {
      // Only these three causes are accepted; any other exception type leaves the try block and
      // fails the test.
      EXPECT_TRUE(e->m_cause == CArchiveException::endOfFile ||
                  e->m_cause == CArchiveException::genericException ||
                  e->m_cause == CArchiveException::badIndex);
      e->Delete();
    }
  }
}

}  // namespace
