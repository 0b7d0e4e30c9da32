#include "glyphery/GlypheryVersion.h"

const char* glypheryVersion()
{
    return "2.0";
}
