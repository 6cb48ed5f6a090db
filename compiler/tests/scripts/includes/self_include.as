// Includes itself: the compiler must stop at its include depth limit.
#include "self_include.as"
