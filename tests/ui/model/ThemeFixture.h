/*
 * Gives theme tests a private set of folders and helpers to fill them. Themes are built as JSON,
 * written to the shipped or the user folder, and read back through the controller. The message
 * capture records what is logged meanwhile, so a test can count the warnings. The shipped folder
 * setting, the remembered theme and the message list are shared by the process, so the setup and
 * teardown steps here must stay paired.
 */
#pragma once

#include "platform/UserDefaults.h"
#include "ui/model/ThemeController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

namespace ThemeTesting {

// A theme file body: the name, the mode and any further members.
inline QByteArray themeJson(
    const QString& name, const QString& mode = QStringLiteral("light"), const QVariantMap& more = {})
{
    // The extra members go in first, so the name and mode arguments win if more holds the same
    // keys.
    QVariantMap object = more;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("mode"), mode);
    return QJsonDocument(QJsonObject::fromVariantMap(object)).toJson();
}

inline QString writeFile(const QString& folder, const QString& fileName, const QByteArray& content)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failure
    // the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
    return path;
}

// Warnings written while it lives, in order.
class MessageCapture {
public:
    MessageCapture()
    {
        // The list is shared by all captures, so starting a second one while another lives drops
        // what the first has collected.
        messages().clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    // Qt's message handler is a plain function pointer and carries no object, so the list has to
    // be static.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    qsizetype count(const QString& message) const { return messages().count(message); }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // Messages of every type are kept, and none are passed on to the previous handler.
        messages().append(message);
    }
    QtMessageHandler m_previous;
};

inline const QString& unreadableLine()
{
    static const QString line
        = QStringLiteral("Could not read from JSON. It appears to not be in the correct format.");
    // Must match the logged text exactly, because count() compares whole strings.
    return line;
}

// Each test starts with an empty user theme folder, no remembered theme and a shipped-themes
// folder of its own (empty until the test writes to shippedFolder()).
class ThemeFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shipped.isValid());
        QDir shipped(m_shipped.path());
        // Hidden files have to be asked for, or a dot file would survive. The clearing matters
        // when a test calls SetUp() again on the same fixture.
        for (const QString& name : shipped.entryList(QDir::Files | QDir::Hidden))
            shipped.remove(name);
        QDir(userFolder()).removeRecursively();
        // A test may leave a plain file at the folder's path, which removing a directory does not
        // delete.
        QFile::remove(userFolder());
        tw::UserDefaults::standard().removeObject(tw::ThemeController::currentThemeURLKey());
        tw::ThemeController::setShippedThemesFolder(m_shipped.path());
    }
    void TearDown() override
    {
        tw::ThemeController::setShippedThemesFolder(QString());
        tw::UserDefaults::standard().removeObject(tw::ThemeController::currentThemeURLKey());
        QDir(userFolder()).removeRecursively();
        QFile::remove(userFolder());
    }

    // The optional is dereferenced unchecked, so these tests need a platform location for the
    // user's themes.
    static QString userFolder() { return *tw::ThemeController::themeFolderURL(); }
    QString shippedFolder() const { return m_shipped.path(); }

    QString shipTheme(const QString& fileName, const QByteArray& content)
    {
        return writeFile(shippedFolder(), fileName, content);
    }
    QString addUserTheme(const QString& fileName, const QByteArray& content)
    {
        return writeFile(userFolder(), fileName, content);
    }

    static QStringList listedNames()
    {
        // The folders are read again on each call, so files added since the last call show up.
        QStringList names;
        for (const tw::ListedTheme& theme : tw::ThemeController::readThemesFromApplicationSupport())
            names.append(theme.name);
        return names;
    }

private:
    // Every test gets a new fixture object and so a new directory, which is deleted along with it.
    QTemporaryDir m_shipped;
};

} // namespace ThemeTesting
