/*
 * Every message box passes through one process-wide State, whose responder, UI thread and default
 * caption are read and written only under its mutex. ShowMessageBox fills a request and lets the
 * installed responder answer it only on the UI thread. In any other case the box gets its default
 * button, the responder (if any) sees it through Notice, and the box is printed to stderr. The
 * formatting helpers build the text in the C locale before handing it on. ScriptedResponder
 * installs itself on construction and puts back the previous responder on destruction, so nested
 * ones must be destroyed in reverse order.
 */
#include "platform/ui/message_box.h"

#include <locale.h>
#include <unistd.h>
#include <clocale>
#include <cstdio>

#include "platform/ui/string_table.h"

namespace zentrix::ui {

namespace {

// uiThreadSet tells an unnamed UI thread from one whose id is the default std::thread::id.
struct State {
  std::mutex mutex;
  MessageBoxResponder* responder = nullptr;
  bool uiThreadSet = false;
  std::thread::id uiThread;
  std::string title = "Zentrix";
};

// A function-local static is built on first use, so a call made during static initialization still
// finds it ready.
State& TheState() {
  static State state;
  return state;
}

// Created once and kept for the life of the process; FormatTextV switches to it only while it
// formats.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

MessageBoxResponder* SetMessageBoxResponder(MessageBoxResponder* responder) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  MessageBoxResponder* previous = state.responder;
  state.responder = responder;
  return previous;
}

void SetUiThread(std::thread::id id) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.uiThreadSet = true;
  state.uiThread = id;
}

bool IsUiThread() {
  State& state = TheState();
  {
    std::lock_guard lock(state.mutex);
    if (state.uiThreadSet) return state.uiThread == std::this_thread::get_id();
  }
  // With no thread named, the main thread is the one whose thread id equals the process id (gettid
  // is Linux-specific).
  return gettid() == getpid();  // the process's main thread
}

void SetApplicationTitle(std::string_view title) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.title = title;
}

std::string ApplicationTitle() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.title;
}

std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int DefaultAnswer(UINT type) {
  std::vector<int> buttons = ButtonsOf(type);
  // The default-button bits step by 0x100, so MB_YESNO | MB_DEFBUTTON2 gives index 1 and IDNO. An
  // index past the set, such as MB_DEFBUTTON3 on MB_OK, falls back to the first button.
  std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessageBox(std::string_view text, UINT type, std::string_view caption, UINT helpId) {
  MessageBoxRequest request;
  request.text = text;
  request.caption = caption.empty() ? ApplicationTitle() : std::string(caption);
  request.type = type;
  request.helpId = helpId;
  request.onUiThread = IsUiThread();

  MessageBoxResponder* responder;
  {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    // The pointer is copied under the lock and called after the lock is released. The mutex is not
    // recursive, so a Respond that blocks or shows another box cannot deadlock on it.
    responder = state.responder;
  }
  if (responder && request.onUiThread) return responder->Respond(request);

  const int answer = DefaultAnswer(type);
  if (responder) responder->Notice(request, answer);
  std::fprintf(stderr, "[message box, answered %d] %s: %s\n", answer, request.caption.c_str(),
               request.text.c_str());
  return answer;
}

std::string FormatTextV(const char* format, va_list args) {
  if (!format) return std::string();
  // uselocale changes only this thread's locale, so "%.1f" prints "1.5" and never "1,5". The
  // previous locale is put back at the end.
  locale_t previous = uselocale(CLocale());
  va_list measure;
  // A va_list is used up by one pass, so the measuring pass works on a copy. A negative length (an
  // invalid format) leaves the result empty.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string out;
  if (length > 0) {
    out.resize(static_cast<std::size_t>(length));
    // The size passed is size() + 1 because vsnprintf also writes the terminating NUL, which the
    // string's buffer holds at data()[size()].
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  uselocale(previous);
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatTextV(format, args);
  va_end(args);
  return out;
}

int ShowFormatted(UINT type, UINT formatId, ...) {
  std::string format = LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  std::string text = FormatTextV(format.c_str(), args);
  va_end(args);
  return ShowMessageBox(text, type);
}

int ShowFormattedText(UINT type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return ShowMessageBox(text, type);
}

int ShowFormattedCaption(UINT type, std::string_view caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return ShowMessageBox(text, type, caption);
}

int ShowFormattedIds(UINT type, UINT captionId, UINT formatId, ...) {
  std::string caption = captionId ? LoadString(captionId) : std::string();
  std::string format = LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  std::string text = FormatTextV(format.c_str(), args);
  va_end(args);
  return ShowMessageBox(text, type, caption);
}

ScriptedResponder::ScriptedResponder() {
  previous_ = SetMessageBoxResponder(this);
}

ScriptedResponder::~ScriptedResponder() {
  SetMessageBoxResponder(previous_);
}

void ScriptedResponder::Answer(int buttonId) {
  std::lock_guard lock(mutex_);
  answers_.push_back(buttonId);
}

int ScriptedResponder::Respond(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  // Answers are kept after use. PendingAnswers is the queue's size minus nextAnswer_.
  if (nextAnswer_ < answers_.size()) return answers_[nextAnswer_++];
  // A box with no scripted answer is counted and still gets its default button, so the test goes
  // on and can check UnscriptedCount.
  ++unscripted_;
  return DefaultAnswer(request.type);
}

void ScriptedResponder::Notice(const MessageBoxRequest& request, int) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
}

std::vector<MessageBoxRequest> ScriptedResponder::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> ScriptedResponder::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& request : requests_) texts.push_back(request.text);
  return texts;
}

std::size_t ScriptedResponder::UnscriptedCount() const {
  std::lock_guard lock(mutex_);
  return unscripted_;
}

std::size_t ScriptedResponder::PendingAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size() - nextAnswer_;
}

}  // namespace zentrix::ui

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  return zentrix::ui::ShowMessageBox(text ? text : "", type, {}, helpId);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
  // The default help id of -1 means none was given; the string id then serves as the help id.
  return zentrix::ui::ShowMessageBox(zentrix::ui::LoadString(stringId), type, {},
                                     helpId == static_cast<UINT>(-1) ? stringId : helpId);
}
