#pragma once
// The named character ranges a text field can ask to embed ("Uppercase", "ChineseAll", ...).
#include <cstdint>
#include <string>
#include <vector>

struct CharRange {
  int32_t first = 0;  // code point, inclusive
  int32_t last = 0;   // code point, inclusive
};

struct CharacterSet {
  std::string name;                  // the range name asked for
  std::vector<uint16_t> characters;  // code units collected so far
  std::vector<CharRange> ranges;
  uint32_t count() const { return static_cast<uint32_t>(characters.size()); }
};

// Appends the ranges of the set's name (exact, case-sensitive); an unknown name appends nothing.
void AddCharacterRanges(CharacterSet& set);
// AddCharacterRanges, then every code point of every range (in range order) onto the characters.
// Only code points 0x0001 to 0xFFFF are added: a range outside that never yields a NUL or a
// wrapped code unit.
void BuildCharacterSet(CharacterSet& set);
