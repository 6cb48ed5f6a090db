#pragma once
// The editor program's whole run: start-up, the event loop, shutdown. The program `zentrix` is
// this and nothing else; a program built for measuring the editor (bench/editor_hooks) passes
// `attach`, which gets the main window once start-up has made it, before the event loop runs.
#include <functional>

namespace zentrix::editor {

class CMainFrame;

// Returns the program's exit status.
int RunEditor(int argc, char** argv, const std::function<void(CMainFrame&)>& attach = {});

}  // namespace zentrix::editor
