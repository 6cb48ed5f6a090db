#pragma once
// Root of the authoring model's persistent classes.

class CArchive;

// Persistent objects carry no class tag or version of their own in an archive: the reader knows
// what comes next. Serialize stores when the archive is storing, else loads; the version is passed
// down unchanged to member objects.
class CGObject {
 public:
  CGObject() = default;
  CGObject(const CGObject&) = default;
  CGObject& operator=(const CGObject&) = default;
  virtual ~CGObject() = default;

  virtual void Serialize(CArchive& ar, int version);
};
