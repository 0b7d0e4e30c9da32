/*
 * Returns the library's version as a string literal, valid throughout.
 */
#include "glyphery/GlypheryVersion.h"

namespace tw {

const char* glypheryVersion()
{
    return "2.0";
}

} // namespace tw
