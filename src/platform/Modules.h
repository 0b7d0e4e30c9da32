#pragma once

#include <QString>

namespace tw {

// Finds functions in the program's own loadable modules: libraries that bring large system
// libraries with them (poppler, the network stack) which most runs never use, loaded the first
// time one of their functions is asked for rather than by the loader at every start.
//
// A module is looked for in the build's own module folder (only by a program run from that
// build), then beside the installed program (lib/tarnwick below the installation's library
// folder). Once loaded it stays loaded.
class Modules {
public:
    Modules() = delete;

    // The exported function `symbol` of the module file `fileName` ("tarnwick-poppler-words.so");
    // null when no folder has the module or the module lacks the function. Thread-safe.
    static void* function(const QString& fileName, const char* symbol);
};

} // namespace tw
