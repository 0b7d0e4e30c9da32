#pragma once

#include "support/TestSupport.h"

#include <QProcess>
#include <QStringList>

namespace ShotRunner {

// Runs tw-shot with `arguments` and gives its exit code: -1 when it crashed, -2 when it was
// still running after two minutes (it is then killed).
inline int runShot(const QStringList& arguments)
{
    QProcess process;
    process.start(TestSupport::toolPath(QStringLiteral("tw-shot")), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace ShotRunner
