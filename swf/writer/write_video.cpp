// Video symbols: DefineVideoStream. The video tags are not in this build yet.
#include "platform/mfc/exceptions.h"
#include "swf/writer/character_builder.h"

uint32_t CCharacterBuilder::WriteVideo(SWFMovieData::CSymbol*, BufManager&) {
  AfxThrowNotSupportedException();
}
