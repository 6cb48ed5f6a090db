#pragma once
// What tag writers ask of the movie build they write for: the character id that a symbol number
// was written under. The writer's builder answers it; tests answer it with a table.
#include <cstdint>

class CCharacterIds {
 public:
  virtual uint16_t CharacterIdOf(uint32_t number) const = 0;

 protected:
  ~CCharacterIds() = default;
};
