#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace TestSupport {

// A developer tool's run (given a minute at most): its exit status, -1 when it crashed,
// and what it wrote to standard output.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

inline ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(toolPath(tool), arguments);
    process.waitForFinished(60000);
    return ToolRun { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput() };
}

} // namespace TestSupport
