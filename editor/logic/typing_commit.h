#pragma once
// What committing the typing left in a box came to, as Undo and Redo take it first.

namespace zentrix::editor {

enum class TypingCommit {
  kTaken,    // what was typed, if anything, is the document's now
  kRefused,  // a typed value was refused and told: the box shows the stored value again
};

}  // namespace zentrix::editor
