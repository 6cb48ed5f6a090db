#pragma once
// The class registered for each tag code: the reader wraps every record it meets in an object of
// that class. Codes without a class of their own (SymbolClass, scene labels, DefineButtonCxform
// and codes the library does not know) travel as a plain TagBase holding their code and bytes;
// what to do with them is the caller's choice.
#include <memory>

#include "swf/tags/tag_base.h"
#include "swf/tags/timeline_reader.h"

std::unique_ptr<TagBase> CreateTagForRecord(const TagRecord& record);

// How the class registered for a code reads its records (Tag<Name>::ReadRecord); null for a code
// without a class.
CTimelineReader::ReadFunction TagReaderOf(uint32_t code);

// The class registered for the record's code, as the family base B its reader works with; null
// when that class is no B.
template <typename B>
std::unique_ptr<B> CreateTagAs(const TagRecord& record) {
  std::unique_ptr<TagBase> tag = CreateTagForRecord(record);
  B* typed = dynamic_cast<B*>(tag.get());
  if (!typed) return nullptr;
  tag.release();
  return std::unique_ptr<B>(typed);
}
