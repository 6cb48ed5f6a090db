// The message boxes of the style lists when their id space is used up.
#include "platform/ui/message_box.h"
#include "shapes/model/style_ids.h"

void ReportTooManyLineStyles() {
  AfxMessageBox("Too many line styles defined!", MB_OK);
}

void ReportTooManyFillStyles() {
  AfxMessageBox("Too many fill styles defined!", MB_OK);
}
