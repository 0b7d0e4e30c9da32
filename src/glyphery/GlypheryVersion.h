#pragma once

#include "glyphery/GlypheryExport.h"

namespace tw {

// Version of the drawing library, so the application can tell which build it loaded.
GLYPHERY_EXPORT const char* glypheryVersion();

} // namespace tw
