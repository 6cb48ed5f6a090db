/*
 * Implements progress and cancel reporting for a long operation. Position and text changes are
 * stored in the context and announced by posting the configured message numbers to m_hWnd, with
 * the context's own address as LPARAM. Cancelling clears the atomic running flag before posting,
 * and ThrowCancel then unwinds the worker.
 */
#include "swf/util/work_context.h"

#include <algorithm>

#include "platform/ui/message_box.h"
#include "platform/ui/posted_messages.h"

CWorkCancel::~CWorkCancel() = default;

CWorkContext::CWorkContext(HWND window, HANDLE event, int rangeMin, int rangeMax, int running)
    : m_hWnd(window), m_event(event), m_rangeMin(rangeMin), m_rangeMax(rangeMax), m_running(running) {}

// Atomics cannot be copied, so the position and running flag are copied through load().
CWorkContext::CWorkContext(const CWorkContext& other)
    : m_hWnd(other.m_hWnd),
      m_event(other.m_event),
      m_rangeMin(other.m_rangeMin),
      m_rangeMax(other.m_rangeMax),
      m_pos(other.m_pos.load()),
      m_running(other.m_running.load()) {}

CWorkContext::~CWorkContext() = default;

void CWorkContext::OnEvent(int, int) {}

int CWorkContext::AskUser(const char* text, UINT type) {
  // A null text is shown as an empty string.
  return zentrix::ui::ShowMessageBox(text ? text : "", type);
}

void CWorkContext::SetMessages(UINT progress, UINT cancel, UINT finish) {
  m_progressMessage = progress;
  m_cancelMessage = cancel;
  m_finishMessage = finish;
}

void CWorkContext::Post(UINT message, WPARAM wParam) {
  PostMessage(m_hWnd, message, wParam, reinterpret_cast<LPARAM>(this));
}

void CWorkContext::UpdatePos(int position, bool notify) {
  // Limited to the range, the maximum checked first (as the range may be inverted).
  int limited = position > m_rangeMax ? m_rangeMax : (position < m_rangeMin ? m_rangeMin : position);
  // Moves forward only. With range 0..100 and position 40, UpdatePos(150) stores 100, while
  // UpdatePos(30) changes nothing and posts nothing.
  if (limited <= m_pos.load()) return;
  m_pos.store(limited);
  if (notify) Post(m_progressMessage, static_cast<WPARAM>(limited));
}

void CWorkContext::AppendText(const char* text, bool notify) {
  m_text = text;
  // Texts are concatenated with no separator: "a" then "b" leaves the log "ab".
  m_log += m_text;
  if (notify) Post(m_progressMessage, static_cast<WPARAM>(m_pos.load()));
}

void CWorkContext::SetTextAndPos(int position, const char* text) {
  // The text is not announced by itself; if the position does not advance, no message is posted at
  // all.
  AppendText(text, false);
  UpdatePos(position, true);
}

void CWorkContext::Finish() {
  // Progress is posted only when the position is below the maximum; the finish message is always
  // posted, with wParam 0.
  if (m_pos < m_rangeMax) UpdatePos(m_rangeMax, true);
  Post(m_finishMessage, 0);
}

void CWorkContext::NotifyCancel() {
  // The flag is cleared before posting, so the receiver of the cancel message already sees
  // IsCancelled.
  m_running.store(0);
  Post(m_cancelMessage, 0);
}

void CWorkContext::ThrowCancel() {
  NotifyCancel();
  throw new CWorkCancel();
}
