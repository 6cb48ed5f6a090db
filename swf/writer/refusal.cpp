/*
 * Builds the one-sentence reasons a refused export gives the user, and throws the refusal that
 * carries them. Each reason formats a fixed sentence with FormatText. It names a symbol through
 * SymbolText or a place through FrameText, and fills in the format's limits from the writer's
 * constants (kMaxDepth, kMaxFrameCount, kMaxTimelineBlock, kMostStageTwips, kNoBitmapField). Names
 * the user typed pass through ValueExcerpt and are quoted, and an empty name becomes words such as
 * "an unnamed layer". RefuseMovie throws the reason, and GetErrorMessage hands it back to whoever
 * shows the error.
 */
#include "swf/writer/refusal.h"

#include <utility>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"
#include "swf/writer/character_builder.h"
#include "swf/writer/movie_header.h"

// Always answers true so the stored reason is shown; the help context is left untouched.
bool CMovieRefusal::GetErrorMessage(CString& message, UINT*) const {
  message = reason_.c_str();
  return true;
}

// The refusal is thrown as a heap pointer, as the framework's exceptions are, so the handler that
// catches it owns it.
void RefuseMovie(std::string reason) {
  throw new CMovieRefusal(std::move(reason));
}

namespace {

// A name as the user typed it, in quotes, or the words for a missing one.
std::string Quoted(const std::string& name, const char* unnamed) {
  // An empty name yields the fallback words as they are, without quotes; any other name is passed
  // through ValueExcerpt and then wrapped in double quotes.
  return name.empty() ? std::string(unnamed) : "\"" + zentrix::ui::ValueExcerpt(name) + "\"";
}

// A null timeline is read as an empty name, so both come out as "an unnamed timeline".
std::string QuotedTimeline(const char* timeline) {
  return Quoted(timeline ? timeline : "", "an unnamed timeline");
}

// The subject of a sentence about a timeline.
std::string TimelineSubject(const char* timeline) {
  // Checks the name itself rather than reusing QuotedTimeline's fallback, because that fallback is
  // lowercase and could not begin a sentence.
  return timeline && *timeline ? "The timeline " + QuotedTimeline(timeline)
                               : std::string("An unnamed timeline");
}

// "frame 3 of layer "Top" in "Scene 1"".
std::string FrameText(unsigned frame, const char* layer, const char* timeline) {
  // Only non-empty layer names reach Quoted, so its empty fallback is never used here; frame 3,
  // layer "Top" and timeline "Scene 1" give: frame 3 of layer "Top" in "Scene 1".
  const std::string layerText =
      layer && *layer ? "layer " + Quoted(layer, "") : std::string("an unnamed layer");
  return zentrix::ui::FormatText("frame %u of %s in %s", frame, layerText.c_str(),
                                 QuotedTimeline(timeline).c_str());
}

// "The font "Arial"", "The shape exported as "logo"" or "A shape", followed by where the build
// needed it.
std::string SymbolText(const RefusedSymbol& s) {
  // The symbol's own name is preferred, then its export name, and only then the bare kind, so a
  // named clip that is also exported is called by its name.
  std::string text;
  if (!s.name.empty())
    text = zentrix::ui::FormatText("The %s %s", s.kind, Quoted(s.name, "").c_str());
  else if (!s.exportName.empty())
    text = zentrix::ui::FormatText("The %s exported as %s", s.kind, Quoted(s.exportName, "").c_str());
  else
    text = zentrix::ui::FormatText("A %s", s.kind);
  // Frame 0 means no timeline was being written, so the sentence ends without a place.
  if (s.frame == 0) return text;
  return text + " needed on " + FrameText(s.frame, s.layer.c_str(), s.timeline.c_str());
}

}  // namespace

// The limit is 65535 rather than 65536 because id 0 means no character.
std::string TooManyCharactersReason() {
  return "It needs more than 65535 characters (shapes, texts, fonts, pictures, sounds, buttons and "
         "clips, each counted once): a SWF file numbers them in 16 bits.";
}

// The count given is one below kNoBitmapField, because a fill naming exactly that id is read as a
// fill without a picture; the picture's id is printed twice, once as the character written and
// once as the id the fill names.
std::string BitmapFillBeyondIdsReason(const RefusedSymbol& symbol, uint32_t pictureId) {
  return zentrix::ui::FormatText(
      "%s fills with a picture written as character %u: a SWF file reads a bitmap fill naming "
      "character %u as one without a picture, so a picture shown by a fill must come among the "
      "first %u characters.",
      SymbolText(symbol).c_str(), pictureId, pictureId,
      static_cast<unsigned>(SWFMovieData::kNoBitmapField) - 1);
}

// The limits are spelled out in the text itself, since no single value was exceeded that could be
// printed.
std::string PlacementBeyondFieldsReason(const char* timeline, const char* layer, unsigned frame) {
  return zentrix::ui::FormatText(
      "An element on %s is scaled, turned or moved further than a SWF file holds (scales and turns "
      "below 16384 times, positions within 2^30 twips), or its colour is changed further than its "
      "fields hold.",
      FrameText(frame, layer, timeline).c_str());
}

std::string PlacementBeyondDepthsReason(const char* timeline, const char* layer, unsigned frame,
                                        uint64_t depth) {
  // The depth arrives as 64 bits so that a depth past the 16-bit range can still be reported; the
  // casts match %llu and %u on every platform.
  return zentrix::ui::FormatText(
      "An element on %s needs depth %llu: a SWF file gives a timeline depths 1 to %u, and each of its "
      "layers takes as many as the layer places on one frame at most.",
      FrameText(frame, layer, timeline).c_str(), static_cast<unsigned long long>(depth),
      static_cast<unsigned>(kMaxDepth));
}

// Frames of all scenes are summed by the caller in 64 bits, so a total past the format's count
// still prints exactly.
std::string MovieFramesReason(uint64_t frames) {
  return zentrix::ui::FormatText("Its scenes have %llu frames together: a SWF file counts at most %u frames.",
                                 static_cast<unsigned long long>(frames),
                                 static_cast<unsigned>(kMaxFrameCount));
}

std::string TimelineFramesReason(const char* timeline, uint64_t frames) {
  return zentrix::ui::FormatText("%s has %llu frames: a SWF file counts at most %u frames in a timeline.",
                                 TimelineSubject(timeline).c_str(), static_cast<unsigned long long>(frames),
                                 static_cast<unsigned>(kMaxFrameCount));
}

// The byte count can exceed 32 bits, which is why it is printed through unsigned long long beside
// kMaxTimelineBlock.
std::string TimelineBlockReason(const char* timeline, uint64_t bytes) {
  return zentrix::ui::FormatText(
      "%s makes %llu bytes of records: a SWF file holds at most %llu bytes in a timeline "
      "(a record's length is 32 bits).",
      TimelineSubject(timeline).c_str(), static_cast<unsigned long long>(bytes),
      static_cast<unsigned long long>(kMaxTimelineBlock));
}

// The limit is the writer's own nesting depth, passed in by the caller, not a limit of the file
// format.
std::string NestedDefinitionsReason(const RefusedSymbol& symbol, int limit) {
  return zentrix::ui::FormatText(
      "%s is defined within more than %d nested definitions, deeper than the writer goes.",
      SymbolText(symbol).c_str(), limit);
}

std::string ShapeBeyondFieldsReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s has a point, a style or more styles than a SWF shape's fields hold (points, and the lines "
      "drawn around them, within 2^30 twips, at most 32767 fill and 32767 line styles).",
      SymbolText(symbol).c_str());
}

std::string MorphWithoutShapesReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText("%s lacks its start or its end shape: a SWF morph shape needs both.",
                                 SymbolText(symbol).c_str());
}

std::string TextBeyondFieldsReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText("%s has its box further out than a SWF file holds (within 2^30 twips).",
                                 SymbolText(symbol).c_str());
}

std::string TextWithoutFontReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s has characters in no font: a static text of a SWF file draws each character from an "
      "embedded font.",
      SymbolText(symbol).c_str());
}

std::string DamagedRecordReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s comes from a SWF file whose record of it is damaged, and the writer copies that record "
      "as it is.",
      SymbolText(symbol).c_str());
}

std::string PictureWithoutImageReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s has no image that can be encoded (it is empty, or it could not be read).",
      SymbolText(symbol).c_str());
}

std::string SoundBeyondRecordReason(const RefusedSymbol& symbol, uint64_t bytes) {
  return zentrix::ui::FormatText(
      "%s has %llu bytes of sound data: a SWF record holds less than 4 GiB (its length is 32 bits).",
      SymbolText(symbol).c_str(), static_cast<unsigned long long>(bytes));
}

std::string ButtonBeyondFieldsReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s shows a state scaled, turned or moved further than a SWF file holds, or coloured further "
      "than its fields hold, or its states take more than the 65535 bytes that its actions can follow.",
      SymbolText(symbol).c_str());
}

std::string ButtonBeyondDepthsReason(const RefusedSymbol& symbol, uint64_t depth) {
  return zentrix::ui::FormatText(
      "%s shows a state at depth %llu: a SWF file gives the states of a button depths 1 to %u.",
      SymbolText(symbol).c_str(), static_cast<unsigned long long>(depth), static_cast<unsigned>(kMaxDepth));
}

// The header stores the rate as unsigned 8.8 fixed point, so the largest is 65535 / 256 = 255.996;
// %g prints the refused rate without trailing zeros.
std::string FrameRateBeyondFieldReason(double rate) {
  return zentrix::ui::FormatText(
      "Its frame rate of %g frames per second is not one a SWF file holds (0, or from 1/256 up to "
      "255.996, in steps of 1/256).",
      rate);
}

// kMostStageTwips is printed with %d, so it is expected to be an int.
std::string StageBeyondFieldsReason(int64_t width, int64_t height) {
  return zentrix::ui::FormatText(
      "Its stage of %lld by %lld twips is not one a SWF file holds (width and height from 0 to %d "
      "twips).",
      static_cast<long long>(width), static_cast<long long>(height), kMostStageTwips);
}

// The symbol's kind serves twice, as its noun and as the record that holds the gradient: kind
// "shape", 20 entries and most 15 read "... a gradient of 20 colours: a SWF shape holds at most
// 15."
std::string GradientEntriesReason(const RefusedSymbol& symbol, size_t entries, size_t most) {
  return zentrix::ui::FormatText("%s has a gradient of %zu colours: a SWF %s holds at most %zu.",
                                 SymbolText(symbol).c_str(), entries, symbol.kind, most);
}

std::string MorphBeyondFieldsReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s has a point, a style or more styles than a SWF morph shape's fields hold (points, and the "
      "lines drawn around them, within 2^30 twips, at most 32767 fill and 32767 line styles).",
      SymbolText(symbol).c_str());
}

namespace {

// A fill style type as the user knows the fill.
const char* FillKindText(uint8_t type) {
  // Every fill style type the model names has its words here; any other value still yields a
  // readable phrase, so a morph refusal never prints a raw number.
  switch (type) {
    case SWFMovieData::kFillSolidColor:
      return "a solid colour";
    case SWFMovieData::kFillLinearGradient:
      return "a linear gradient";
    case SWFMovieData::kFillRadialGradient:
      return "a radial gradient";
    case SWFMovieData::kFillFocalRadialGradient:
      return "a focal radial gradient";
    case SWFMovieData::kFillRepeatingBitmap:
      return "a repeated picture";
    case SWFMovieData::kFillClippedBitmap:
      return "a clipped picture";
    case SWFMovieData::kFillRepeatingBitmapHard:
      return "a repeated picture without smoothing";
    case SWFMovieData::kFillClippedBitmapHard:
      return "a clipped picture without smoothing";
    default:
      return "a fill of an unknown kind";
  }
}

}  // namespace

// Both ends go through FillKindText, so even an unknown type on one end still names the mismatch.
std::string MorphFillKindsReason(const RefusedSymbol& symbol, uint8_t startType, uint8_t endType) {
  return zentrix::ui::FormatText(
      "%s fills with %s at its start and %s at its end: a SWF morph shape's fill is of one kind at "
      "both ends (only a radial gradient and a focal one pair, as focal ones).",
      SymbolText(symbol).c_str(), FillKindText(startType), FillKindText(endType));
}

std::string MorphGradientModesReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s fills with a gradient that spreads or interpolates its colours one way at its start and "
      "another way at its end: a SWF morph shape's gradient does both one way at both ends.",
      SymbolText(symbol).c_str());
}

std::string MorphFillPicturesReason(const RefusedSymbol& symbol) {
  return zentrix::ui::FormatText(
      "%s fills with one picture at its start and another at its end: a SWF morph shape's bitmap fill "
      "shows one picture at both ends.",
      SymbolText(symbol).c_str());
}

std::string MorphEdgeCountsReason(const RefusedSymbol& symbol, size_t startEdges, size_t startContours,
                                  size_t endEdges, size_t endContours) {
  // Each end chooses "outline" or "outlines" by its own count: 4 edges in 1 outline at the start
  // and 6 in 2 at the end read "4 edges in 1 outline ... 6 edges in 2 outlines".
  return zentrix::ui::FormatText(
      "%s has %zu edges in %zu %s at its start and %zu edges in %zu %s at its end: a SWF "
      "morph shape turns each start outline into one end outline, so both need as many outlines, "
      "each with edges at both ends or at neither.",
      SymbolText(symbol).c_str(), startEdges, startContours, startContours == 1 ? "outline" : "outlines",
      endEdges, endContours, endContours == 1 ? "outline" : "outlines");
}

// The two counts come from the same fill at its two ends.
std::string MorphGradientColoursReason(const RefusedSymbol& symbol, size_t startColours, size_t endColours) {
  return zentrix::ui::FormatText(
      "%s fills with a gradient of %zu colours at its start and %zu at its end: a morph shape's "
      "gradient turns each start colour into one end colour, so both need as many colours.",
      SymbolText(symbol).c_str(), startColours, endColours);
}
