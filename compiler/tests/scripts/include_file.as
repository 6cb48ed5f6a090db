// #include splices another file's statements in place; its functions are hoisted with ours.
#include "includes/helpers.as"
trace(greet("world"));
trace(includedValue * 6);
// expect: hello world
// expect: 42
