#pragma once
// Message boxes whose text is a printf format filled with the arguments that follow it; the format
// and the caption are texts or string-table ids. Each shows the box through platform/ui and answers
// the id of the button pressed. A format id missing from the string table gives an empty format.
// Texts among the arguments may be CString or std::string objects (they stand for their characters).
#include <cstdarg>

#include "platform/ui/message_box.h"
#include "platform/win32/types.h"

namespace zentrix::editor {

// The caption of a system box that names none.
inline constexpr const char* kSystemDefaultCaption = "Error";

// The application's box, captioned with the application's title.
int MessageBoxFmt(UINT type, UINT formatId, ...);
int MessageBoxTextFmt(UINT type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A window's box; a null or empty caption (or caption id 0) gives the application's name.
int WndMessageBoxFmt(HWND window, UINT type, const char* caption, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int WndMessageBoxIdFmt(HWND window, UINT type, const char* caption, UINT formatId, ...);
int WndMessageBoxIdsFmt(HWND window, UINT type, UINT captionId, UINT formatId, ...);
// The system's box without owner; a null or empty caption (or caption id 0) gives
// kSystemDefaultCaption.
int SysMessageBoxFmt(UINT type, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int SysMessageBoxIdFmt(UINT type, const char* caption, UINT formatId, ...);
int SysMessageBoxIdsFmt(UINT type, UINT captionId, UINT formatId, ...);

// The same calls with text objects among the arguments.
template <typename... Args>
requires ui::detail::kHasTextObject<Args...>
int MessageBoxFmt(UINT type, UINT formatId, const Args&... args) {
  return MessageBoxFmt(type, formatId, ui::detail::PrintfArg(args)...);
}
template <typename... Args>
requires ui::detail::kHasTextObject<Args...>
int MessageBoxTextFmt(UINT type, const char* format, const Args&... args) {
  return MessageBoxTextFmt(type, format, ui::detail::PrintfArg(args)...);
}
template <typename... Args>
requires ui::detail::kHasTextObject<Args...>
int WndMessageBoxIdsFmt(HWND window, UINT type, UINT captionId, UINT formatId, const Args&... args) {
  return WndMessageBoxIdsFmt(window, type, captionId, formatId, ui::detail::PrintfArg(args)...);
}
template <typename... Args>
requires ui::detail::kHasTextObject<Args...>
int SysMessageBoxIdsFmt(UINT type, UINT captionId, UINT formatId, const Args&... args) {
  return SysMessageBoxIdsFmt(type, captionId, formatId, ui::detail::PrintfArg(args)...);
}

}  // namespace zentrix::editor
