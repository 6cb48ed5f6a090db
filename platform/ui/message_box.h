#pragma once
// Message boxes. Every box the system shows goes through ShowMessageBox, which hands it to the
// installed responder: the editor installs one that shows a dialog on the UI thread, tests install
// a ScriptedResponder. A box requested off the UI thread, or with no responder installed, never
// blocks: it is written to stderr and answered with its default button (MB_DEFBUTTONn, else the first).
#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/win32/types.h"

// Button sets.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
// Results: the id of the button pressed.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace zentrix::ui {

namespace detail {

// printf arguments: a text object (CString, std::string) stands for its characters, so that the
// formatting calls below accept it as the system's code passes it.
template <typename T>
decltype(auto) PrintfArg(const T& value) {
  if constexpr (requires { value.GetString(); })
    return value.GetString();
  else if constexpr (requires { value.c_str(); })
    return value.c_str();
  else if constexpr (std::is_array_v<T>)
    return static_cast<const std::remove_extent_t<T>*>(value);
  else
    return value;
}

template <typename... Args>
constexpr bool kHasTextObject = (std::is_class_v<std::decay_t<Args>> || ...);

}  // namespace detail

struct MessageBoxRequest {
  std::string text;
  std::string caption;  // empty: the application's title
  UINT type = MB_OK;    // buttons | icon | default button
  UINT helpId = 0;
  bool onUiThread = true;
};

// Shows boxes. Respond is called on the UI thread only and returns the id of the button pressed;
// a Yes/No box closed without an answer (Escape, its close button) returns IDCANCEL.
class MessageBoxResponder {
 public:
  virtual ~MessageBoxResponder() = default;
  virtual int Respond(const MessageBoxRequest& request) = 0;
  // Told of every box that was answered without asking (off the UI thread); must not block.
  virtual void Notice(const MessageBoxRequest& request, int answer) {
    (void)request;
    (void)answer;
  }
};

// Installs the responder (null: none); answers the previous one. Not owned.
MessageBoxResponder* SetMessageBoxResponder(MessageBoxResponder* responder);

// The UI thread: by default the process's main thread; the editor or a test may name another.
void SetUiThread(std::thread::id id);
bool IsUiThread();

// The application's title, the caption of boxes that name none ("Zentrix" by default).
void SetApplicationTitle(std::string_view title);
std::string ApplicationTitle();

// The buttons of a box type, in order, and the default answer (MB_DEFBUTTONn or the first button).
std::vector<int> ButtonsOf(UINT type);
int DefaultAnswer(UINT type);

// Shows a box and returns the id of the button pressed.
int ShowMessageBox(std::string_view text, UINT type = MB_OK, std::string_view caption = {}, UINT helpId = 0);

// printf formatting in the C locale (whatever the process locale is); an invalid format gives "".
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);
template <typename... Args>
requires detail::kHasTextObject<Args...> std::string FormatText(const char* format, const Args&... args) {
  return FormatText(format, detail::PrintfArg(args)...);
}

// A test double: answers boxes from a script of button ids, in order, and records every request.
// An unscripted box fails the expectation through the recorded list (answered with its default).
class ScriptedResponder : public MessageBoxResponder {
 public:
  ScriptedResponder();            // installs itself
  ~ScriptedResponder() override;  // restores the previous responder
  ScriptedResponder(const ScriptedResponder&) = delete;
  ScriptedResponder& operator=(const ScriptedResponder&) = delete;

  void Answer(int buttonId);  // queue the answer to the next box
  int Respond(const MessageBoxRequest& request) override;
  void Notice(const MessageBoxRequest& request, int answer) override;

  std::vector<MessageBoxRequest> Requests() const;
  std::vector<std::string> Texts() const;
  std::size_t UnscriptedCount() const;
  std::size_t PendingAnswers() const;

 private:
  mutable std::mutex mutex_;
  std::vector<int> answers_;
  std::size_t nextAnswer_ = 0;
  std::vector<MessageBoxRequest> requests_;
  std::size_t unscripted_ = 0;
  MessageBoxResponder* previous_ = nullptr;
};

}  // namespace zentrix::ui

// The framework's application message box: text or string-table id; caption: the application's title.
// An id missing from the string table shows an empty text.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace zentrix::ui {

// Formatted boxes (what the editor's formatted message-box family is built on): the format is a
// printf text or a string-table id (missing: empty format); the caption a text (empty: the
// application's title) or a string id (0 or missing: the application's title).
int ShowFormatted(UINT type, UINT formatId, ...);
int ShowFormattedText(UINT type, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ShowFormattedCaption(UINT type, std::string_view caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int ShowFormattedIds(UINT type, UINT captionId, UINT formatId, ...);

// The same with text objects among the arguments (converted to their characters).
template <typename... Args>
requires detail::kHasTextObject<Args...>
int ShowFormatted(UINT type, UINT formatId, const Args&... args) {
  return ShowFormatted(type, formatId, detail::PrintfArg(args)...);
}
template <typename... Args>
requires detail::kHasTextObject<Args...>
int ShowFormattedText(UINT type, const char* format, const Args&... args) {
  return ShowFormattedText(type, format, detail::PrintfArg(args)...);
}
template <typename... Args>
requires detail::kHasTextObject<Args...>
int ShowFormattedCaption(UINT type, std::string_view caption, const char* format, const Args&... args) {
  return ShowFormattedCaption(type, caption, format, detail::PrintfArg(args)...);
}
template <typename... Args>
requires detail::kHasTextObject<Args...>
int ShowFormattedIds(UINT type, UINT captionId, UINT formatId, const Args&... args) {
  return ShowFormattedIds(type, captionId, formatId, detail::PrintfArg(args)...);
}

}  // namespace zentrix::ui
