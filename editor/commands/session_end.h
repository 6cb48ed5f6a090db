#pragma once
// The desktop session's end request (logout, shutdown) as the frame's logic sees it: the session
// manager may let the program ask the user, and may be told to cancel the end. The Qt window wraps
// the session manager in it; tests pass a stand-in.

namespace zentrix::editor {

class ISessionEndRequest {
 public:
  virtual ~ISessionEndRequest() = default;
  // Asks the session manager for leave to show questions; false when none may be shown (it may
  // wait until the other programs have asked theirs).
  virtual bool AllowsInteraction() = 0;
  // The questions have been asked: the other programs may ask theirs.
  virtual void ReleaseInteraction() = 0;
  // The user keeps the program: the session does not end.
  virtual void CancelEnd() = 0;
};

}  // namespace zentrix::editor
