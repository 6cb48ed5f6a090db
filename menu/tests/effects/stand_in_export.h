#pragma once
// What the stand-in effect plug-ins export: plain C names, seen from outside the library.
#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))
