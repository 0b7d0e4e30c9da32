#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

// Runs this test program again, offscreen, as a child that runs only the tests `filter`
// selects, with `variables` added to its environment (they tell the child test what to do).
// The calling test fails unless the child exits normally with 0 having printed "quit" on a
// line of its own, which a child test prints as its last step, or when it runs longer than
// `timeoutMs` (it is killed then).
inline void expectChildSessionEndsWithQuit(
    const QString& filter, const QList<std::pair<QString, QString>>& variables, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_brief=1") });
    ASSERT_TRUE(child.waitForStarted());
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the child never ended";
    }
    const QByteArray said = child.readAllStandardOutput();
    const QByteArray complained = child.readAllStandardError();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << complained.constData();
    EXPECT_EQ(child.exitCode(), 0) << said.constData() << complained.constData();
    EXPECT_TRUE(said.contains("quit\n")) << said.constData() << complained.constData();
}
