#pragma once

// Symbol visibility of the drawing library: everything is hidden unless marked.
#if defined(GLYPHERY_BUILDING)
#define GLYPHERY_EXPORT __attribute__((visibility("default")))
#else
#define GLYPHERY_EXPORT
#endif
