#pragma once
// Selection records of a timeline and the small records of its view state.
#include <cstdint>
#include <memory>

#include "shapes/model/cg_object.h"
#include "shapes/model/linked_chain.h"

class CDDraw;
class CSymbol;

// One selected element, named by layer id, frame number and element id.
class CPickedDDraw : public CGObject {
 public:
  CPickedDDraw() = default;
  CPickedDDraw(uint32_t layer, uint32_t frame, uint32_t element)
      : layerId(layer), frameNumber(frame), elementId(element) {}

  // layer id, frame number, element id (DWORDs), current (bool).
  void Serialize(CArchive& ar, int version) override;
  // The element the record names in the timeline being edited (layer by id, frame by number,
  // element by id), or null.
  CSymbol* Resolve() const;

  uint32_t layerId = 0;
  uint32_t frameNumber = 0;
  uint32_t elementId = 0;
  uint8_t kindBits = 0;  // not stored
  uint8_t current = 0;
  // The element's drawn element while its element keeps it and it shows what the movie holds
  // now (a delete since outdates it); not owned, not stored.
  CDDraw* GetDrawn() const;

  std::weak_ptr<CDDraw> drawn;
  CPickedDDraw* next = nullptr;
};

// One row of the view state: a layer and its rectangle on screen.
class CLayerUnit {
 public:
  CLayerUnit() = default;
  explicit CLayerUnit(int32_t layer) : layerId(layer) {}
  virtual ~CLayerUnit() = default;
  CLayerUnit* Clone() const;

  int32_t layerId = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  CLayerUnit* next = nullptr;
};

// A selected range of frames.
class CSelFrames {
 public:
  CSelFrames() = default;
  virtual ~CSelFrames() = default;
  CSelFrames* Clone() const;

  int32_t values[3] = {};
  CSelFrames* next = nullptr;
};
