#include "authoring/symbol.h"

CSymbol::~CSymbol() {
  while (units) {
    CSymUnit* next = units->next;
    delete units;
    units = next;
  }
}

void CSymbol::AddUnit(int32_t kind, int32_t definitionId) {
  CSymUnit** tail = &units;
  while (*tail) tail = &(*tail)->next;
  *tail = new CSymUnit{kind, definitionId, nullptr};
}
