/*
 * Implements the printf-style message boxes. Each entry point loads its format from the string
 * table when given an id, collects its variable arguments into a va_list and picks a caption. It
 * then hands all of these to Show, which formats the text, shows the box through
 * ui::ShowMessageBox and answers the pressed button's id. The application boxes always take the
 * application title. The window boxes fall back to that title, and the system boxes to
 * kSystemDefaultCaption, when the caption is null, empty or id 0.
 */
#include "editor/logic/message_boxes.h"

#include <string>
#include <string_view>

#include "platform/ui/string_table.h"

namespace zentrix::editor {
namespace {

std::string WindowCaption(const char* caption) {
  if (caption == nullptr || *caption == '\0') return ui::ApplicationTitle();
  return caption;
}

std::string WindowCaption(UINT captionId) {
  // A nonzero id whose string loads empty also ends at the application title, through the text
  // overload's empty check.
  return captionId == 0 ? ui::ApplicationTitle() : WindowCaption(ui::LoadString(captionId).c_str());
}

std::string SystemCaption(const char* caption) {
  if (caption == nullptr || *caption == '\0') return kSystemDefaultCaption;
  return caption;
}

std::string SystemCaption(UINT captionId) {
  // Same fallback as for window captions, but to kSystemDefaultCaption instead of the title.
  return captionId == 0 ? std::string(kSystemDefaultCaption)
                        : SystemCaption(ui::LoadString(captionId).c_str());
}

// Reads `args` once, so each caller calls va_end only after Show returns.
int Show(std::string_view caption, UINT type, const char* format, va_list args) {
  const std::string text = ui::FormatTextV(format, args);
  return ui::ShowMessageBox(text, type, caption);
}

}  // namespace

int MessageBoxFmt(UINT type, UINT formatId, ...) {
  // The loaded format must live until Show returns, because only its c_str() is passed on.
  const std::string format = ui::LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  const int answer = Show(ui::ApplicationTitle(), type, format.c_str(), args);
  va_end(args);
  return answer;
}

int MessageBoxTextFmt(UINT type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A null format is shown as an empty text instead of being handed to the formatter.
  const int answer = Show(ui::ApplicationTitle(), type, format != nullptr ? format : "", args);
  va_end(args);
  return answer;
}

int WndMessageBoxFmt(HWND window, UINT type, const char* caption, const char* format, ...) {
  (void)window;
  va_list args;
  va_start(args, format);
  const int answer = Show(WindowCaption(caption), type, format != nullptr ? format : "", args);
  va_end(args);
  return answer;
}

int WndMessageBoxIdFmt(HWND window, UINT type, const char* caption, UINT formatId, ...) {
  (void)window;
  const std::string format = ui::LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  const int answer = Show(WindowCaption(caption), type, format.c_str(), args);
  va_end(args);
  return answer;
}

int WndMessageBoxIdsFmt(HWND window, UINT type, UINT captionId, UINT formatId, ...) {
  (void)window;
  const std::string format = ui::LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  const int answer = Show(WindowCaption(captionId), type, format.c_str(), args);
  va_end(args);
  return answer;
}

int SysMessageBoxFmt(UINT type, const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int answer = Show(SystemCaption(caption), type, format != nullptr ? format : "", args);
  va_end(args);
  return answer;
}

int SysMessageBoxIdFmt(UINT type, const char* caption, UINT formatId, ...) {
  const std::string format = ui::LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  const int answer = Show(SystemCaption(caption), type, format.c_str(), args);
  va_end(args);
  return answer;
}

int SysMessageBoxIdsFmt(UINT type, UINT captionId, UINT formatId, ...) {
  const std::string format = ui::LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  const int answer = Show(SystemCaption(captionId), type, format.c_str(), args);
  va_end(args);
  return answer;
}

}  // namespace zentrix::editor
