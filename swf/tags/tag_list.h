#pragma once
// The one list of the SWF tags this library knows. Everything that goes by tag code is made from
// it: the code enum and the name texts (tag_codes.h), each class's GetName and the factory
// (tag_factory.cpp), and the reader's dispatch (CSpriteParser::RegisterHandlers), which hands each
// record to its class's ReadRecord (timeline_reader.h).
//
// ZX_SWF_TAG_CLASSES rows: X(code, Name, Taken)
//   Name     the tag class is Tag<Name>, its name text "<Name>", its code kTag<Name>; the class (or
//            its family base) reads the record into the movie: static Tag<Name>::ReadRecord
//   Taken    1 when the model takes what the tag says; 0 when the reader only keeps the record,
//            which clears every-tag-understood (and makes a reader without keepRaw ask the user)
// ZX_SWF_TAG_RECORDS rows: X(code, Name) for records written or read through a plain TagBase; they
// have the code kTag<Name>, the name text "Unknown", and the reader keeps them as unknown tags.
//
// Adding a tag: a row here, its class (ReadRecord and its writer side by side) in the family's
// file pair, and its rows in the tests' tag case table.

#define ZX_SWF_TAG_CLASSES(X) \
  X(0, End, 1)                \
  X(1, ShowFrame, 1)          \
  X(2, DefineShape, 1)        \
  X(4, PlaceObject, 1)        \
  X(5, RemoveObject, 1)       \
  X(6, DefBits, 1)            \
  X(7, DefineButton, 1)       \
  X(8, JpegTables, 1)         \
  X(9, BackGroundColor, 1)    \
  X(10, DefineFont, 1)        \
  X(11, DefineText, 1)        \
  X(12, DoAction, 1)          \
  X(13, DefineFontInfo, 1)    \
  X(14, DefineSound, 1)       \
  X(15, StartSound, 1)        \
  X(17, DefineButtonSound, 1) \
  X(18, SoundStreamHead, 1)   \
  X(19, SoundStreamBlock, 1)  \
  X(20, DefBitsLossless, 1)   \
  X(21, DefBitsJpeg2, 1)      \
  X(22, DefineShape2, 1)      \
  X(26, PlaceObject2, 1)      \
  X(28, RemoveObject2, 1)     \
  X(32, DefineShape3, 1)      \
  X(33, DefineText2, 1)       \
  X(34, DefineButton2, 1)     \
  X(35, DefBitsJpeg3, 1)      \
  X(36, DefBitsLossLess2, 1)  \
  X(37, DefineEditText, 1)    \
  X(39, DefineSprite, 1)      \
  X(43, FrameLabel, 1)        \
  X(45, SoundStreamHead2, 1)  \
  X(46, DefineMorphShape, 0)  \
  X(48, DefineFont2, 1)       \
  X(56, ExportAssets, 1)      \
  X(59, DoInitAction, 1)      \
  X(60, DefineVideoStream, 1) \
  X(61, VideoFrame, 1)        \
  X(62, DefineFontInfo2, 1)   \
  X(70, PlaceObject3, 0)      \
  X(75, DefineFont3, 0)       \
  X(82, DoABC, 0)             \
  X(83, DefineShape4, 1)      \
  X(84, DefineMorphShape2, 0)

#define ZX_SWF_TAG_RECORDS(X) \
  X(23, DefineButtonCxform)   \
  X(76, SymbolClass)          \
  X(86, DefineSceneAndFrameLabelData)
