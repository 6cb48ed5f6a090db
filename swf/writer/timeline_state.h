#pragma once
// The writing state of one timeline while its frames are written: shared by the frame writer and
// the frame-sound writer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/writer/character_builder.h"
#include "swf/writer/timeline_sound_writer.h"

struct CCharacterBuilder::TimelineState {
  SWFMovieData::CMovieClip* clip = nullptr;
  BufManager* frames = nullptr;  // the records of every frame of the timeline
  // Where the definitions the frames need go: into the frames of a scene, before the record of a
  // sprite (whose body holds none).
  BufManager* definitions = nullptr;
  // Per layer plus one: the depth of the layer's first element; each layer takes as many depths
  // as its fullest frame record has elements.
  std::vector<uint32_t> depthBase;
  std::vector<size_t> current;  // per layer: the index of its current frame record
  // Per layer, the folded moves of the current record (FoldedMoves): the next one to write, and
  // whether the record's moves fit its frames (in frame order, after its start, before the next
  // record's); what the previous record's last element showed at its end when its moves fit.
  std::vector<size_t> nextMove;
  std::vector<bool> movesFit;
  std::vector<const SWFMovieData::FoldedMove*> priorEnd;
  // Per layer: whether it is a mask layer of several elements, shown through a sprite
  // (mask_layer_writer.cpp), and the sprite it shows now (0: none).
  std::vector<bool> masksWithSprite;
  std::vector<uint16_t> maskSprite;
  // Per layer: the last frame (from 1) that the sprite of a run of records keeping a clip shows;
  // 0: none. Up to it the layer's own frames write nothing.
  std::vector<uint32_t> clipRunLast;
  std::vector<uint32_t> clipRunFirst;  // the frame (from 0) the run's sprite was placed on
  bool isScene = false;
  uint32_t frameCount = 0;
  // Where the writing is (frame from 0, layer index), for a refusal to say.
  uint32_t frame = 0;
  size_t layer = 0;
  // The name of layer L ("" for none).
  const char* LayerName(size_t L) const;
  // The depth of element e of layer L for a placement or a move: past kMaxDepth the timeline is
  // refused, naming the frame and layer being written.
  uint16_t PlacedDepth(size_t L, size_t e) const;
  // The depth of element e of layer L for a removal, or 0 past kMaxDepth, where nothing can have
  // been placed and nothing is to be removed.
  uint16_t RemovedDepth(size_t L, size_t e) const;
  // The clip depth of mask layer L: the last depth of the masked layers that follow it.
  uint16_t MaskClipDepth(size_t L) const;
  // The timeline's stream sound, made when its first stream reference starts.
  std::unique_ptr<CTimelineStreamSound> stream;
};
