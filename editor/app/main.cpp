// The editor program.
#include "editor/app/run_editor.h"

int main(int argc, char** argv) {
  return zentrix::editor::RunEditor(argc, argv);
}
