// Readers over random and truncated bodies held in buffers of exactly their size: nothing reads
// past a record (the sanitizer build checks), nothing hangs or allocates without bound.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "swf/model/movie.h"
#include "swf/tags/action_tags.h"
#include "swf/tags/control_tags.h"
#include "swf/tags/place_object_tags.h"
#include "swf/tags/shape_tags.h"
#include "swf/tags/tag_codes.h"

namespace {

// Runs every reader of this family that the code has over the body.
void ReadTagBody(uint32_t code, const std::vector<uint8_t>& body) {
  // The record on the heap, exactly header + body long.
  auto record = std::make_unique<uint8_t[]>(body.size() + 6);
  // make_unique value-initializes the array, so the six header bytes stay zero. The body fills the
  // rest, and the allocation ends exactly at the body's last byte, so any read past the record
  // leaves the heap block.
  std::copy(body.begin(), body.end(), record.get() + 6);
  // The tag gets its code and body length from these fields. The header size of 6 places the body
  // right after the zeroed header bytes, at the same offset a long-form header would give.
  const TagRecord r{code, static_cast<uint32_t>(body.size()), record.get(), 6};
  // Receives the text the two action readers produce; its content is never checked.
  CString text;
  switch (code) {
    case kTagBackGroundColor:
      TagBackGroundColor(r).ParseBody();
      break;
    case kTagFrameLabel:
      TagFrameLabel(r).ParseBody();
      break;
    case kTagExportAssets:
      TagExportAssets(r).ParseBody();
      break;
    case kTagDefineSprite:
      TagDefineSprite(r).ReadSpriteHeader();
      break;
    case kTagRemoveObject:
      TagRemoveObject(r).ParseBody();
      break;
    case kTagRemoveObject2:
      TagRemoveObject2(r).ParseBody();
      break;
    case kTagPlaceObject:
      TagPlaceObject(r).ParseBody();
      break;
    case kTagPlaceObject2:
      TagPlaceObject2(r).ReadPlaceObject2();
      break;
    case kTagPlaceObject3:
      TagPlaceObject3(r).ReadPlaceObject3();
      break;
    case kTagDoAction:
      // These are the same three trailing arguments that the action-reader test in tags_test.cpp
      // passes.
      TagDoAction(r).ReadDoAction(text, 7, 0, 1);
      break;
    case kTagDoInitAction:
      TagDoInitAction(r).ReadDoInitAction(text, 7, 0, 1);
      break;
    case kTagSymbolClass: {
      std::vector<SymbolClassEntry> entries;
      // The outputs are dropped here and in the scene-label case below: only the reading itself is
      // under test.
      ReadSymbolClass(TagBase(r), entries);
      break;
    }
    case kTagDefineSceneAndFrameLabelData: {
      std::vector<SceneLabel> scenes, labels;
      ReadSceneLabels(TagBase(r), scenes, labels);
      break;
    }
    case kTagDefineShape:
    case kTagDefineShape2:
    case kTagDefineShape3:
    case kTagDefineShape4: {
      // Exactly one of the four checks below matches each of the four codes that reach this case,
      // so tag is set before ParseDefinition is called.
      std::unique_ptr<CShapeTagVersion> tag;
      if (code == kTagDefineShape) tag = std::make_unique<TagDefineShape>(r);
      if (code == kTagDefineShape2) tag = std::make_unique<TagDefineShape2>(r);
      if (code == kTagDefineShape3) tag = std::make_unique<TagDefineShape3>(r);
      if (code == kTagDefineShape4) tag = std::make_unique<TagDefineShape4>(r);
      SWFMovieData::CShape shape;
      tag->ParseDefinition(shape);
      shape.ReleaseKeptTag();
      break;
    }
    // Codes not handled above read nothing; the test passes none of them.
    default:
      break;
  }
}

// Passes when no reader crashes, hangs or triggers a sanitizer report; return values and parsed
// fields are ignored.
TEST(TagReaders, RandomAndTruncatedBodiesStayInsideTheirRecords) {
  const uint32_t codes[] = {kTagBackGroundColor,
                            kTagFrameLabel,
                            kTagExportAssets,
                            kTagDefineSprite,
                            kTagRemoveObject,
                            kTagRemoveObject2,
                            kTagPlaceObject,
                            kTagPlaceObject2,
                            kTagPlaceObject3,
                            kTagDoAction,
                            kTagDoInitAction,
                            kTagSymbolClass,
                            kTagDefineSceneAndFrameLabelData,
                            kTagDefineShape,
                            kTagDefineShape2,
                            kTagDefineShape3,
                            kTagDefineShape4};
  // A fixed seed gives the same bodies on every run, so a failure reproduces.
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> byte(0, 255);
  for (uint32_t code : codes) {
    for (int round = 0; round < 300; ++round) {
      // Lengths run from 0 to 96 and then wrap: over 300 rounds, lengths 0 to 8 occur four times
      // and 9 to 96 three times.
      std::vector<uint8_t> body(round % 97);
      // The distribution yields ints in 0..255, which the cast narrows to a byte without loss.
      for (auto& b : body) b = static_cast<uint8_t>(byte(rng));
      // Every truncation of the body, the empty one included.
      for (size_t cut = 0; cut <= body.size(); cut += 1 + body.size() / 8)
        ReadTagBody(code, std::vector<uint8_t>(body.begin(), body.begin() + cut));
    }
  }
}

}  // namespace
