#pragma once
// The one list of the SWF tags this library knows. Everything that goes by tag code is made from
// it: the code enum and the name texts (tag_codes.h), each class's GetName and the factory
// (tag_factory.cpp), and the reader's dispatch (CSpriteParser::RegisterHandlers).
//
// ZX_SWF_TAG_CLASSES rows: X(code, Name, Handler, Taken)
//   Name     the tag class is Tag<Name>, its name text "<Name>", its code kTag<Name>
//   Handler  the CSpriteParser member that reads the record into the movie
//   Taken    1 when the model takes what the tag says; 0 when the reader only keeps the record,
//            which clears every-tag-understood (and makes a reader without keepRaw ask the user)
// ZX_SWF_TAG_RECORDS rows: X(code, Name) for records written or read through a plain TagBase; they
// have the code kTag<Name>, the name text "Unknown", and the reader keeps them as unknown tags.
//
// Adding a tag: a row here, its class (read and write side by side) in the family's file pair,
// and its rows in the tests' tag case table.

#define ZX_SWF_TAG_CLASSES(X)                      \
  X(0, End, OnEnd, 1)                              \
  X(1, ShowFrame, OnShowFrame, 1)                  \
  X(2, DefineShape, OnDefineShape, 1)              \
  X(4, PlaceObject, OnPlaceObject, 1)              \
  X(5, RemoveObject, OnRemoveObject, 1)            \
  X(6, DefBits, OnDefineBits, 1)                   \
  X(7, DefineButton, OnDefineButton, 1)            \
  X(8, JpegTables, OnJPEGTables, 1)                \
  X(9, BackGroundColor, OnSetBackgroundColor, 1)   \
  X(10, DefineFont, OnDefineFont, 1)               \
  X(11, DefineText, OnDefineText, 1)               \
  X(12, DoAction, OnDoAction, 1)                   \
  X(13, DefineFontInfo, OnDefineFontInfo, 1)       \
  X(14, DefineSound, OnDefineSound, 1)             \
  X(15, StartSound, OnStartSound, 1)               \
  X(17, DefineButtonSound, OnDefineButtonSound, 1) \
  X(18, SoundStreamHead, OnSoundStreamHead, 1)     \
  X(19, SoundStreamBlock, OnSoundStreamBlock, 1)   \
  X(20, DefBitsLossless, OnDefineBits, 1)          \
  X(21, DefBitsJpeg2, OnDefineBits, 1)             \
  X(22, DefineShape2, OnDefineShape, 1)            \
  X(26, PlaceObject2, OnPlaceObject2, 1)           \
  X(28, RemoveObject2, OnRemoveObject2, 1)         \
  X(32, DefineShape3, OnDefineShape, 1)            \
  X(33, DefineText2, OnDefineText, 1)              \
  X(34, DefineButton2, OnDefineButton, 1)          \
  X(35, DefBitsJpeg3, OnDefineBits, 1)             \
  X(36, DefBitsLossLess2, OnDefineBits, 1)         \
  X(37, DefineEditText, OnDefineEditText, 1)       \
  X(39, DefineSprite, OnDefineSprite, 1)           \
  X(43, FrameLabel, OnFrameLabel, 1)               \
  X(45, SoundStreamHead2, OnSoundStreamHead, 1)    \
  X(46, DefineMorphShape, OnDefineMorphShape, 0)   \
  X(48, DefineFont2, OnDefineFont, 1)              \
  X(56, ExportAssets, OnExportAssets, 1)           \
  X(59, DoInitAction, OnDoInitAction, 1)           \
  X(60, DefineVideoStream, OnDefineVideoStream, 1) \
  X(61, VideoFrame, OnVideoFrame, 1)               \
  X(62, DefineFontInfo2, OnDefineFontInfo, 1)      \
  X(70, PlaceObject3, OnPlaceObject3, 0)           \
  X(75, DefineFont3, OnDefineFont, 0)              \
  X(82, DoABC, OnDoABC, 0)                         \
  X(83, DefineShape4, OnDefineShape, 0)            \
  X(84, DefineMorphShape2, OnDefineMorphShape, 0)

#define ZX_SWF_TAG_RECORDS(X) \
  X(23, DefineButtonCxform)   \
  X(76, SymbolClass)          \
  X(86, DefineSceneAndFrameLabelData)
