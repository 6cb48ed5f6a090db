#include "authoring/frame.h"

CFrame::~CFrame() {
  while (elements) {
    CSymbol* next = elements->next;
    delete elements;
    elements = next;
  }
}

void CFrame::AddElement(CSymbol* element) {
  element->next = nullptr;
  CSymbol** tail = &elements;
  while (*tail) tail = &(*tail)->next;
  *tail = element;
}
