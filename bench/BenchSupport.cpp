#include "BenchSupport.h"

#include <QGuiApplication>

bool BenchSupport::ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tw_bench";
    static char* argv[] = { name, nullptr };
    // Never destroyed: the program's main belongs to the benchmark library, and Qt's
    // per-thread data must outlive the application object.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}
