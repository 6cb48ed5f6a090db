#pragma once
// The interfaces filters offer one another beyond pins: seeking, pull reading, callbacks.
#include <cstdint>

#include "platform/dshow/guid.h"
#include "platform/dshow/hresult.h"

class CMediaSample;

// Seeking capabilities.
constexpr uint32_t AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr uint32_t AM_SEEKING_CanSeekForwards = 0x2;
constexpr uint32_t AM_SEEKING_CanSeekBackwards = 0x4;
constexpr uint32_t AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr uint32_t AM_SEEKING_CanGetStopPos = 0x10;
constexpr uint32_t AM_SEEKING_CanGetDuration = 0x20;
// Positioning flags.
constexpr uint32_t AM_SEEKING_NoPositioning = 0;
constexpr uint32_t AM_SEEKING_AbsolutePositioning = 1;
constexpr uint32_t AM_SEEKING_RelativePositioning = 2;
constexpr uint32_t AM_SEEKING_IncrementalPositioning = 3;
constexpr uint32_t AM_SEEKING_PositioningBitsMask = 3;

class IMediaSeeking {
 public:
  virtual ~IMediaSeeking() = default;
  virtual HRESULT GetCapabilities(uint32_t* capabilities) = 0;
  virtual HRESULT CheckCapabilities(uint32_t* capabilities) = 0;
  virtual HRESULT IsFormatSupported(const GUID* format) = 0;
  virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
  virtual HRESULT GetTimeFormat(GUID* format) = 0;
  virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
  virtual HRESULT SetTimeFormat(const GUID* format) = 0;
  virtual HRESULT GetDuration(int64_t* duration) = 0;
  virtual HRESULT GetStopPosition(int64_t* stop) = 0;
  virtual HRESULT GetCurrentPosition(int64_t* current) = 0;
  virtual HRESULT ConvertTimeFormat(int64_t* target, const GUID* targetFormat, int64_t source,
                                    const GUID* sourceFormat) = 0;
  virtual HRESULT SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                               uint32_t stopFlags) = 0;
  virtual HRESULT GetPositions(int64_t* current, int64_t* stop) = 0;
  virtual HRESULT GetAvailable(int64_t* earliest, int64_t* latest) = 0;
  virtual HRESULT SetRate(double rate) = 0;
  virtual HRESULT GetRate(double* rate) = 0;
  virtual HRESULT GetPreroll(int64_t* preroll) = 0;
};

// Pull reading from a source pin.
class IAsyncReader {
 public:
  virtual ~IAsyncReader() = default;
  // Total and available length in bytes.
  virtual HRESULT Length(int64_t* total, int64_t* available) = 0;
  // Reads exactly length bytes at position: S_OK; S_FALSE when fewer remain (the rest is not
  // written); a failure when the read fails.
  virtual HRESULT SyncRead(int64_t position, long length, uint8_t* buffer) = 0;
};

// The callback of the system sample grabber (kind 0: SampleCB, kind 1: BufferCB).
class ISampleGrabberCB {
 public:
  virtual ~ISampleGrabberCB() = default;
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual HRESULT SampleCB(double sampleTime, CMediaSample* sample) = 0;
  virtual HRESULT BufferCB(double sampleTime, uint8_t* buffer, long length) = 0;
};
