#pragma once
// The class registered for each tag code: the reader wraps every record it meets in an object of
// that class. Codes without a class of their own (SymbolClass, scene labels, DefineButtonCxform
// and codes the library does not know) travel as a plain TagBase holding their code and bytes;
// what to do with them is the caller's choice.
#include <memory>

#include "swf/tags/tag_base.h"

std::unique_ptr<TagBase> CreateTagForRecord(const TagRecord& record);
