/*
 * Wraps a sound object from the sound library in the editor's sound definition, and registers that
 * definition with the model and the SWF emitter. The object is made, cloned and released only
 * through the library's own calls (CreateSoundIns, Clone, DeleteSoundIns), and each definition
 * owns at most one object. IsEqual and Content look at the same fields in the same order, so equal
 * definitions give equal content. Serialize writes and reads one fixed record: id, name, path,
 * mode, the object's format fields and bytes, a capacity and the export record. Reading gives the
 * object a buffer sized exactly to its data and keeps the record's capacity apart, through
 * StoredCapacity.
 */
#include "menu/sound/library_sound.h"

#include <cstring>
#include <vector>

#include "authoring/archive_counts.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "ravlin/sound_exports.h"
#include "sound/object/sound_impl.h"
#include "swf/util/file_utils.h"

namespace {

// A stored sound's export record and sample rate and bit rate arrived with version 3.
constexpr int kSoundRatesVersion = 3;

// Turns a null from CreateSoundIns into an MFC memory exception, so every caller may dereference
// the result without a check.
CSoundImpl* NewSoundObject() {
  CSoundImpl* object = CreateSoundIns();
  if (!object) AfxThrowMemoryException();
  return object;
}

// A null source gives null, so copying a definition without an object leaves the copy without one.
// A failed clone throws instead of silently dropping the sound. The const_cast is there because
// Clone is called on a non-const object.
CSoundImpl* CloneObject(const CSoundImpl* source) {
  if (!source) return nullptr;
  CSoundImpl* copy = const_cast<CSoundImpl*>(source)->Clone();
  if (!copy) AfxThrowMemoryException();
  return copy;
}

}  // namespace

// The object is cloned so that each definition releases only its own. The stored-capacity pair is
// copied as well, so the copy compares equal to its source even when that source was read from a
// record.
CLibrarySound::CLibrarySound(const CLibrarySound& other) : CGSound() {
  object_ = CloneObject(other.object_);
  if (other.exportFormat_) exportFormat_ = std::make_unique<SWFMovieData::SoundFormat>(*other.exportFormat_);
  formatMode = other.formatMode;
  id = other.id;
  name = other.name;
  sourcePath = other.sourcePath;
  linkage = other.linkage;
  spareInteger = other.spareInteger;
  hasStoredCapacity_ = other.hasStoredCapacity_;
  storedCapacity_ = other.storedCapacity_;
}

CLibrarySound::~CLibrarySound() {
  if (object_) DeleteSoundIns(object_);
}

CGSound* CLibrarySound::Clone() const {
  return new CLibrarySound(*this);
}

// A missing export record compares like a default-constructed one. Two definitions without objects
// are equal when mode and export values match; a definition with an object never equals one
// without. Data bytes are compared only when both lengths are non-zero and both pointers are set.
bool CLibrarySound::IsEqual(const CGSound& other) const {
  const auto* o = dynamic_cast<const CLibrarySound*>(&other);
  if (!o || formatMode != o->formatMode) return false;
  const SWFMovieData::SoundFormat none;
  const SWFMovieData::SoundFormat& a = exportFormat_ ? *exportFormat_ : none;
  const SWFMovieData::SoundFormat& b = o->exportFormat_ ? *o->exportFormat_ : none;
  if (a.sampleRate != b.sampleRate || a.bitRate != b.bitRate || a.channels != b.channels) return false;
  // Either object is null here, so they are equal only when both are.
  if (!object_ || !o->object_) return object_ == o->object_;
  const CSoundImpl& x = *object_;
  const CSoundImpl& y = *o->object_;
  if (x.format != y.format || x.rateCode != y.rateCode || x.size != y.size || x.type != y.type ||
      x.sampleCount != y.sampleCount || x.seekSamples != y.seekSamples || x.length != y.length ||
      StoredCapacity() != o->StoredCapacity())
    return false;
  // The lengths already match, so two empty sounds are equal whatever their data pointers hold.
  if (x.length == 0) return true;
  if (!x.data || !y.data) return x.data == y.data;
  return std::memcmp(x.data, y.data, x.length) == 0;
}

// Builds the values in the order IsEqual checks them. For example, a definition without an object
// gives exactly six values, the last one 0. One with a zero-length object stops after the eight
// object values, with no data flag, just as IsEqual ignores the pointers then.
std::optional<CSoundContent> CLibrarySound::Content() const {
  // The values IsEqual compares, after a mark of this class (it finds no other class equal).
  constexpr int64_t kLibrarySoundMark = 1;
  CSoundContent content;
  const SWFMovieData::SoundFormat none;
  const SWFMovieData::SoundFormat& format = exportFormat_ ? *exportFormat_ : none;
  content.values = {kLibrarySoundMark, formatMode,      format.sampleRate,
                    format.bitRate,    format.channels, object_ != nullptr};
  if (!object_) return content;
  const CSoundImpl& x = *object_;
  content.values.insert(
      content.values.end(),
      {static_cast<int64_t>(x.format), static_cast<int64_t>(x.rateCode), static_cast<int64_t>(x.size),
       static_cast<int64_t>(x.type), static_cast<int64_t>(x.sampleCount), static_cast<int64_t>(x.seekSamples),
       static_cast<int64_t>(x.length), static_cast<int64_t>(StoredCapacity())});
  if (x.length == 0) return content;
  // The flag tells a sound whose length is set but whose data pointer is null apart from one with
  // bytes.
  content.values.push_back(x.data != nullptr);
  if (x.data) {
    content.bytes = x.data;
    content.length = x.length;
  }
  return content;
}

// Storing and loading must keep the same field order and widths. Storing always writes the two
// trailing rates, so a stored record is read back whole only with a version of at least 3, or a
// negative one.
void CLibrarySound::Serialize(CArchive& ar, int version) {
  if (ar.IsStoring()) {
    ar << id << name << sourcePath << spareInteger << formatMode;
    // A definition without an object or export record is stored as an empty sound.
    const SWFMovieData::SoundFormat format = exportFormat_ ? *exportFormat_ : SWFMovieData::SoundFormat{};
    // The zeros stand for format, rate code, size, type, sample count, seek samples, length and
    // capacity, with the widths the object branch writes. Reading them back gives an object of
    // length 0.
    if (!object_) {
      ar << BYTE{0} << BYTE{0} << BYTE{0} << BYTE{0} << 0u << WORD{0} << 0u << 0u;
      ar << format.sampleRate << format.bitRate << format.channels << 0u << 0u;
      return;
    }
    const CSoundImpl& s = *object_;
    // With no data pointer the length is written as 0, so the reader expects no bytes.
    const uint32_t length = s.data ? s.length : 0;
    ar << s.format << s.rateCode << s.size << s.type << s.sampleCount << s.seekSamples << length;
    if (length) ar.Write(s.data, length);
    ar << StoredCapacity() << format.sampleRate << format.bitRate << format.channels << s.sampleRate
       << s.bitRate;
    return;
  }
  // Reading always installs a fresh object, so a loaded definition has one even when it was stored
  // without one. SetSoundObject also clears the stored capacity of any earlier record.
  ar >> id >> name >> sourcePath >> spareInteger >> formatMode;
  SetSoundObject(NewSoundObject());
  CSoundImpl& s = *object_;
  uint32_t length = 0;
  ar >> s.format >> s.rateCode >> s.size >> s.type >> s.sampleCount >> s.seekSamples >> length;
  // The length is bounded and the bytes read in pieces before the object's buffer is sized.
  const std::vector<BYTE> bytes = ReadBoundedBytes(ar, length);
  // AllocateData is asked for exactly the data length; a failure throws instead of leaving the
  // object with no buffer.
  if (!s.AllocateData(length)) AfxThrowMemoryException();
  if (length) std::memcpy(s.data, bytes.data(), length);
  s.length = length;
  uint32_t storedCapacity = 0;
  ar >> storedCapacity;
  // The buffer holds exactly the data: a larger stored capacity would let appends write past it.
  // The stored number is kept for writing the record again and for comparing.
  s.capacity = length;
  hasStoredCapacity_ = true;
  storedCapacity_ = storedCapacity;
  exportFormat_ = std::make_unique<SWFMovieData::SoundFormat>();
  ar >> exportFormat_->sampleRate >> exportFormat_->bitRate >> exportFormat_->channels;
  // Records older than version 3 carry no rates, so the object's rates are not read from them. A
  // negative version is read like a current record.
  if (version >= kSoundRatesVersion || version < 0) ar >> s.sampleRate >> s.bitRate;
}

// Copying the capacity pair must come after SetSoundObject, because that call clears
// hasStoredCapacity_. The export record is replaced only when the other has one. formatMode is not
// copied.
void CLibrarySound::Assign(const CLibrarySound& other) {
  if (&other == this) return;
  SetSoundObject(CloneObject(other.object_));
  hasStoredCapacity_ = other.hasStoredCapacity_;
  storedCapacity_ = other.storedCapacity_;
  if (other.exportFormat_) SetExportFormat(*other.exportFormat_);
  id = other.id;
  name = other.name;
  sourcePath = other.sourcePath;
  linkage = other.linkage;
  spareInteger = other.spareInteger;
}

void CLibrarySound::InitFromFile(const char* path) {
  SetSoundObject(NewSoundObject());
  exportFormat_ = std::make_unique<SWFMovieData::SoundFormat>();
  name = GetFileNameFromPath(path);
  sourcePath = path;
  id = -1;
}

// Without an object there is nothing to write, so the result is false; otherwise only a positive
// result of ExportToWave counts as success.
bool CLibrarySound::ExportToFile(const char* path) const {
  return object_ && object_->ExportToWave(path) > 0;
}

// Passing the current pointer does nothing; without this check the object being installed would be
// deleted. A capacity read with an earlier record does not describe the new object, so it is
// forgotten.
void CLibrarySound::SetSoundObject(CSoundImpl* object) {
  if (object == object_) return;
  if (object_) DeleteSoundIns(object_);
  object_ = object;
  hasStoredCapacity_ = false;
}

// For example, a record that claimed 4096 with 100 data bytes leaves a buffer of capacity 100,
// while this method still gives 4096.
uint32_t CLibrarySound::StoredCapacity() const {
  if (hasStoredCapacity_) return storedCapacity_;
  return object_ ? object_->capacity : 0;
}

void CLibrarySound::SetExportFormat(const SWFMovieData::SoundFormat& format) {
  if (!exportFormat_) exportFormat_ = std::make_unique<SWFMovieData::SoundFormat>();
  *exportFormat_ = format;
}

namespace {

// This is the emitter's access to a definition's parts. It refuses other CGSound classes and
// definitions without an object, and a missing export record is handed over as a default one.
bool LibrarySoundParts(CGSound& definition, SoundDefinitionParts& parts) {
  auto* sound = dynamic_cast<CLibrarySound*>(&definition);
  if (!sound || !sound->GetSoundObject()) return false;
  parts.object = sound->GetSoundObject();
  parts.exportFormat = sound->GetExportFormat() ? *sound->GetExportFormat() : SWFMovieData::SoundFormat{};
  return true;
}

}  // namespace

// After this call the model creates its sound definitions as CLibrarySound, and the emitter
// reaches their objects through LibrarySoundParts.
void InitSoundDefinitions() {
  SetSoundDefinitionFactory([]() -> CGSound* { return new CLibrarySound; });
  SetSoundDefinitionAccess(LibrarySoundParts);
}
