#include "swf/writer/refusal.h"

#include <utility>

#include "platform/ui/excerpt.h"
#include "platform/ui/message_box.h"

bool CMovieRefusal::GetErrorMessage(CString& message, UINT*) const {
  message = reason_.c_str();
  return true;
}

void RefuseMovie(std::string reason) {
  throw new CMovieRefusal(std::move(reason));
}

std::string TooManyCharactersReason() {
  return "It needs more than 65535 characters (shapes, texts, fonts, pictures, sounds, buttons and "
         "clips, each counted once): a SWF file numbers them in 16 bits.";
}

std::string PlacementBeyondFieldsReason(const char* timeline, const char* layer, unsigned frame) {
  auto quoted = [](const char* name) {
    return name && *name ? "\"" + zentrix::ui::ValueExcerpt(name) + "\"" : std::string("an unnamed timeline");
  };
  return zentrix::ui::FormatText(
      "An element on frame %u of layer %s in %s is scaled, turned or moved further than a SWF file "
      "holds (scales and turns below 16384 times, positions within 2^30 twips), or its colour is "
      "changed further than its fields hold.",
      frame, quoted(layer).c_str(), quoted(timeline).c_str());
}
