#pragma once
// What the main frame's logic needs of its window: the file dialogs, the shell, the preview page,
// the template picker and the window's own help, about box and destruction. The Qt main window
// implements it; tests script it. Nothing here is called off the UI thread.
#include <vector>

#include "platform/flashplayer/device_fonts.h"
#include "platform/mfc/cstring.h"

namespace zentrix::editor {

// A save-file or open-file dialog as the commands ask for it. The filter is the system's form
// ("Text(*.a;*.b)|*.a;*.b||"). The commands add the default extension themselves to a chosen
// name that has none ("*.swf" adds ".swf"); the window may show it.
struct FileDialogRequest {
  CString title;  // empty: the dialog's own title
  CString filter;
  CString initialName;       // empty: none
  CString defaultExtension;  // "*.swf", "*.html", "*.vqz"
};

// A movie for the preview page: its path, the background colour text ("0x" and the digits), the
// stage size and the faces its labels draw in (MenuLabelFaces), which are all the player is given
// of the system's fonts for it.
struct PreviewMovie {
  CString path;
  CString colourText;
  int width = 0;
  int height = 0;
  std::vector<flashplayer::WantedFace> faces;
};

class IFrameWindow {
 public:
  virtual ~IFrameWindow() = default;
  // A save-file dialog (prompting before overwriting); the chosen path, empty when cancelled.
  virtual CString AskSavePath(const FileDialogRequest& request) = 0;
  // An open-file dialog for a project; the chosen path, empty when cancelled.
  virtual CString AskOpenPath(const FileDialogRequest& request) = 0;
  // Opens a file in the shell with the verb "open", shown normally.
  virtual void OpenInShell(const CString& path) = 0;
  // Switches the template-and-preview sheet to its preview page and plays the movie there, with
  // the background colour text of the general set, the stage size of the built movie and the faces
  // of its labels.
  virtual void ShowPreviewMovie(const PreviewMovie& movie) = 0;
  // The menu whose preview is on show has been replaced by another (a project opened, a template
  // applied): the preview page takes that movie away and shows the text in its place (the new
  // menu's preview is being prepared, or why none comes) until the next movie given to
  // ShowPreviewMovie is on show.
  virtual void ShowPreviewNotice(const CString& /*text*/) {}
  // Switches the template-and-preview sheet to the template picker.
  virtual void ShowPickerPage() = 0;
  // Message 0x402: the picker applies its selected template without the keep-structure question.
  virtual void ApplySelectedTemplate() = 0;
  // Help (F1) and the about box.
  virtual void ShowHelp() = 0;
  virtual void ShowAboutBox() = 0;
  // The frame has agreed to close (Exit): the window destroys itself.
  virtual void DestroyWindow() = 0;
  // The menu, its path or its modified mark changed: commands' states and the title may differ.
  virtual void StateChanged() {}
  // The status bar's text for an export or publish: how far it has come while `underWay` (the text
  // stands until the build moves on or ends), then how it ended. A window without a status bar
  // (a measurement's) shows nothing.
  virtual void ShowBuildStatus(const CString& /*text*/, bool /*underWay*/) {}
};

}  // namespace zentrix::editor
