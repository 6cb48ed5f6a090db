#pragma once
// The work context of a long operation (writing or reading a movie, importing, converting sounds):
// progress reported by posted messages, and cancellation. The operation tests IsCancelled at fixed
// points and calls ThrowCancel, which throws a new CWorkCancel by pointer; the receiver catches it
// and releases it with Delete().
//
// The running flag and the position are atomic: a caller may cancel, or read the progress, from
// another thread while the worker runs; the worker sees a cancel at its next test. Both
// deliverables compile this one definition.
#include <atomic>

#include "platform/mfc/cstring.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/types.h"

class CSystemFontList;

// Cancellation of a running operation; one type on both sides of libravlin.so.
class ZX_EXPORT CWorkCancel : public CException {
 public:
  CWorkCancel() = default;
  ~CWorkCancel() override;
};

class ZX_EXPORT CWorkContext {
 public:
  CWorkContext(HWND window, HANDLE event, int rangeMin, int rangeMax, int running);
  // Copies window, event, range, position and the running flag; log and text start empty, the
  // message numbers 0 and the font list null.
  CWorkContext(const CWorkContext& other);
  CWorkContext& operator=(const CWorkContext&) = delete;
  virtual ~CWorkContext();

  // A notification hook; empty here, nothing in the library calls it.
  virtual void OnEvent(int code, int value);
  // Asks the caller a question (a message-box text and type) and answers the button pressed. The
  // library asks through the caller's context, so the answer is the caller's: this one shows the
  // box through the message-box service of the program that made the context (its responder, or
  // the default button off its UI thread); a caller may override it.
  virtual int AskUser(const char* text, UINT type);

  void SetMessages(UINT progress, UINT cancel, UINT finish);
  void SetWindow(HWND window) { m_hWnd = window; }
  void Stop() { m_running.store(0); }
  int IsRunning() const { return m_running.load(); }
  bool IsCancelled() const { return m_running.load() == 0; }

  int GetPos() const { return m_pos.load(); }
  int GetRangeMin() const { return m_rangeMin; }
  int GetRangeMax() const { return m_rangeMax; }
  HANDLE GetEvent() const { return m_event; }
  const CString& GetLog() const { return m_log; }
  const CString& GetText() const { return m_text; }

  // Limits position to the range; moves forward only; with notify, posts the progress message.
  void UpdatePos(int position, bool notify);
  // Sets the text, appends it to the log; with notify, posts the progress message.
  void AppendText(const char* text, bool notify);
  void SetTextAndPos(int position, const char* text);
  void SetPos(int position) { UpdatePos(position, true); }
  void SetText(const char* text) { AppendText(text, true); }
  // Moves to the maximum (posting progress when below it), then posts the finish message.
  void Finish();
  // Clears the running flag and posts the cancel message.
  void NotifyCancel();
  // NotifyCancel, then throws a new CWorkCancel by pointer.
  [[noreturn]] void ThrowCancel();

  // The caller's system font list for BuildSWF; not owned.
  CSystemFontList* m_pSystemFontList = nullptr;

 private:
  void Post(UINT message, WPARAM wParam);

  HWND m_hWnd;
  HANDLE m_event;
  int m_rangeMin;
  int m_rangeMax;
  std::atomic<int> m_pos{0};  // written by the worker, read by whoever shows the progress
  std::atomic<int> m_running;
  CString m_log;
  CString m_text;
  UINT m_progressMessage = 0;
  UINT m_cancelMessage = 0;
  UINT m_finishMessage = 0;
};
