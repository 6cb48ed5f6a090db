#pragma once
// The sound definition of the editor: a CGSound that owns a sound object of libravlin.so. The
// object is made with CreateSoundIns, cloned through its own clone operation and released with
// DeleteSoundIns, so that its memory always returns to the library. Register it at start-up with
// InitSoundDefinitions(); until then the model refuses sounds (not supported).
#include <cstdint>
#include <memory>

#include "authoring/sound_definition.h"
#include "swf/model/records.h"

class CSoundImpl;

class CLibrarySound : public CGSound {
 public:
  CLibrarySound() = default;
  // A copy: the object cloned, a new export record with the source's values, the rest copied.
  CLibrarySound(const CLibrarySound& other);
  // Releases the sound object with DeleteSoundIns.
  ~CLibrarySound() override;
  CLibrarySound& operator=(const CLibrarySound&) = delete;

  CGSound* Clone() const override;
  // Mode, export format, the object's format bytes, sample count, seek samples, data length,
  // capacity (StoredCapacity) and data bytes.
  bool IsEqual(const CGSound& other) const override;
  // Those values and bytes, in that order.
  std::optional<CSoundContent> Content() const override;
  // Reading creates the sound object with CreateSoundIns and reads its fields and data into it.
  // Throws CArchiveException on damaged records.
  void Serialize(CArchive& ar, int version) override;

  // Releases its own object, takes a clone of the other's, the other's export values, id, name,
  // source path, linkage and spare integer; the mode stays.
  void Assign(const CLibrarySound& other);
  // A new empty sound object and export record (44100, 96, 2); name from the path; id -1.
  void InitFromFile(const char* path);
  // Has the object write its data as a file: true when it did.
  bool ExportToFile(const char* path) const;
  // Takes ownership of the object, releasing the current one when it differs.
  void SetSoundObject(CSoundImpl* object);
  void SetExportFormat(const SWFMovieData::SoundFormat& format);

  CSoundImpl* GetSoundObject() const { return object_; }
  // The capacity the definition stores and compares: the number read with its record (the object's
  // buffer holds exactly the data, whatever the record claims), or the object's own capacity when
  // the object was not read from a record.
  uint32_t StoredCapacity() const;
  const SWFMovieData::SoundFormat* GetExportFormat() const { return exportFormat_.get(); }

 private:
  CSoundImpl* object_ = nullptr;
  std::unique_ptr<SWFMovieData::SoundFormat> exportFormat_;
  // The capacity of the record the object was read from; forgotten when the object is replaced.
  bool hasStoredCapacity_ = false;
  uint32_t storedCapacity_ = 0;
};

// Registers the maker of sound definitions with the model and the access to their objects with
// the SWF emitter. The editor calls it at start-up; calling it again does no harm.
void InitSoundDefinitions();
