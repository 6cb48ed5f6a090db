#pragma once
// What shapes and their fills ask of the movie whose library holds them: its id-keyed style
// lists, its images (by id; a bitmap fill names its image by id, negative when tiled) and a place
// for new shapes and images. The authoring movie is one; the editing context names the current one.
#include <cstdint>

class CFillStyleArray;
class CLineStyleArray;
class CGShape;
class CGImage;

class CShapeLibrary {
 public:
  virtual ~CShapeLibrary() = default;

  virtual const CFillStyleArray& ShapeFillStyles() const = 0;
  virtual CFillStyleArray& ShapeFillStyles() = 0;
  virtual const CLineStyleArray& ShapeLineStyles() const = 0;
  // Takes ownership; answers the new shape's (image's) id.
  virtual int32_t AddShape(CGShape* shape) = 0;
  virtual int32_t AddImage(CGImage* image) = 0;
  // Adds a copy of the image; 0 (nothing added) when it cannot be copied.
  virtual int32_t AddImageCopy(const CGImage& image) = 0;
  // The size of the image a bitmap fill shows; false when the image or its bitmap is missing.
  virtual bool BitmapFillImageSize(int32_t bitmapFillId, int& width, int& height) const = 0;
  // The listed image of the bitmap fill id shows the same bitmap as |image|.
  virtual bool BitmapFillShowsSameBitmap(int32_t bitmapFillId, const CGImage& image) const = 0;
  // The id and the size of an image (listed or not).
  virtual void DescribeImage(const CGImage& image, int32_t& id, int& width, int& height) const = 0;
};

// The library of the movie being edited, null when there is none. The editing context gives it.
CShapeLibrary* CurrentShapeLibrary();
// Installs what answers CurrentShapeLibrary (null: there never is one).
void SetCurrentShapeLibrarySource(CShapeLibrary* (*source)());
