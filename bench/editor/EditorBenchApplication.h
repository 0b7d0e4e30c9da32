#pragma once

// The one application object of the editor benchmarks, made by whichever runs first (offscreen
// unless a platform is named) and never destroyed: main() belongs to the benchmark library.

#include "platform/widgets/ScreenGlyphs.h"

#include <QApplication>

inline QApplication& editorBenchApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tw_bench_editor";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // Glyphs are drawn as the application draws them.
        tw::ScreenGlyphs::drawAllFacesAlike();
        return made;
    }();
    return *app;
}
