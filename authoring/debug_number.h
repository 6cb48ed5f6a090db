#pragma once
// A developer's trace: texts appended to one file in the program's temporary folder.
#include <string>

// The file the texts go to: "chs.txt" in the program's temporary folder; empty when there is no
// temporary folder.
std::string DebugNumberFilePath();

// Appends the text (nothing for none) to that file, made when missing; false when it cannot be
// written.
bool WriteDebugNumber(const char* text);
