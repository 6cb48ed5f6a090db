#pragma once
// The imaging layer: pictures, their pixel formats, decoding and encoding.
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/color.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/startup.h"
#include "platform/gdiplus/stream.h"
