#pragma once
// Base of every library definition of a movie: shapes, sounds, texts, images and timelines.
#include "shapes/model/cg_object.h"

class CGDefObject : public CGObject {
 public:
  CGDefObject() = default;
  ~CGDefObject() override = default;

  // Writes nothing of its own: each kind of definition writes its fields.
  void Serialize(CArchive& ar, int version) override { CGObject::Serialize(ar, version); }

  // Each kind of definition answers true to exactly one of these.
  virtual bool IsShape() const { return false; }
  virtual bool IsSound() const { return false; }
  virtual bool IsText() const { return false; }
  virtual bool IsImage() const { return false; }
  virtual bool IsTimeline() const { return false; }
};
