#pragma once
// A small SWF builder for the compiler's playback tests: just the tags these movies need
// (uncompressed header, background, DoAction, class clips with DoInitAction, a placed clip with
// clip actions, a button with condition actions, a rectangle shape, frames).
#include <cstdint>
#include <string>
#include <vector>

namespace cobbald::testing {

using Bytes = std::vector<std::uint8_t>;

class TestMovie {
 public:
  TestMovie(int version = 8, int widthPx = 200, int heightPx = 100, int fps = 12);

  // A solid rectangle shape; returns its character id.
  int defineRectangle(int widthPx, int heightPx, std::uint32_t rgb);
  // A one-frame sprite showing a character at depth 1; returns its id.
  int defineSprite(int characterId);
  // A class clip: DefineSprite + ExportAssets "__Packages.<name>" + DoInitAction(body).
  void addClass(const std::string& className, const Bytes& initActions);
  // A library clip showing the character, exported under linkId, with its own DoInitAction.
  void addLinkedSprite(int characterId, const std::string& linkId, const Bytes& initActions);
  // A button whose every state shows the character; actions is a BUTTONCONDACTION list.
  int defineButton(int characterId, const Bytes& conditionActions);
  // PlaceObject2 of a character at depth and pixel position, with an instance name and optional
  // CLIPACTIONS bytes.
  void place(int characterId, int depth, int xPx, int yPx, const std::string& name = {},
             const Bytes& clipActions = {});
  void doAction(const Bytes& actions);
  void showFrame();

  // The whole file (End tag added).
  Bytes finish() const;

 private:
  void tag(int code, const Bytes& body);
  int version_;
  int width_, height_, fps_;
  int nextId_ = 1;
  int frames_ = 0;
  Bytes tags_;
};

}  // namespace cobbald::testing
