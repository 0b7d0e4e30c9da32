/*
 * Drives the launched application along two separate paths: a TextBundle folder written by hand
 * and opened through the delegate, and a checkbox in the Print preferences clicked with the mouse.
 * Each test prepares the shared UserDefaults it depends on before it constructs
 * LaunchedApplication, whose caches go into the test's own temporary folder. The outcome is then
 * read from the opened document or from freshly read pagination preferences.
 */
#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/preferences/PreferencesViewController.h"
#include "app/preferences/PrintPreferencesViewController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/DocumentMode.h"
#include "documents/PaginationPreferences.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "window/HideableToolbarView.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace tw;

namespace {

void writeReceived(const QString& path, const QByteArray& contents)
{
    TestSupport::writeFile(path, contents);
}

} // namespace

// A TextBundle another writing tool made, marked Markdown and without this application's block,
// opened as a screenplay in a window set in Courier, after the last document was a screenplay.
TEST(ReceivedDocumentsRoadTest, AMarkdownTextBundleOfAnotherToolOpensInMarkdown)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir folder;
    const QString bundle = folder.filePath(QStringLiteral("Novel.textbundle"));
    ASSERT_TRUE(QDir().mkpath(bundle));
    writeReceived(
        bundle + QStringLiteral("/info.json"), R"({"version": 2, "type": "net.daringfireball.markdown"})");
    writeReceived(bundle + QStringLiteral("/text.md"), "# Chapter One\n\nIt began.\n");
    // The remembered mode is fountain on purpose: if the type in info.json were ignored in favour
    // of the last used mode, the mode check below would see fountain instead of markdown.
    UserDefaults::standard().set(
        Global::UserDefaults::lastUsedDocumentMode(), documentModeRawValue(DocumentMode::fountain));

    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ bundle }, true);
    ASSERT_EQ(opened.size(), 1);
    // The cast gives null for another document class, so the assert covers both a wrong type and
    // no document.
    const QPointer<Document> document = qobject_cast<Document*>(opened.first());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->mode(), DocumentMode::markdown);
    EXPECT_EQ(document->templateType(), TemplateType::Modern);
    EXPECT_TRUE(document->textStorage()->string().startsWith(QStringLiteral("# Chapter One")));
    document->close();
    QCoreApplication::processEvents();
}

// Pictures on the web load only when the user allows it, in the Print preferences; off at first.
TEST(ReceivedDocumentsRoadTest, LoadRemoteImagesIsAPrintPreferenceOffAtFirst)
{
    QTemporaryDir folder;
    UserDefaults::standard().removeObject(PaginationPreferences::loadRemoteImagesKey());
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    application.delegate.openPreferences();
    WindowController* window = application.delegate.preferencesWindowController();
    ASSERT_TRUE(window);
    auto* preferences = qobject_cast<PreferencesViewController*>(window->contentViewController());
    ASSERT_TRUE(preferences && preferences->printPane());
    // A tab page that is not current stays hidden, so the pane is brought forward and laid out
    // before its checkbox is clicked.
    preferences->tabs()->setCurrentWidget(preferences->printPane()->view());
    QCoreApplication::processEvents();
    // The checkbox carries the preference's key as its object name, which is what findChild
    // matches.
    auto* box = preferences->printPane()->view()->findChild<QCheckBox*>(
        PaginationPreferences::loadRemoteImagesKey());
    ASSERT_TRUE(box);
    // An ampersand in the label only marks its shortcut letter, so it is dropped before comparing.
    EXPECT_EQ(QString(box->text()).remove(u'&'), u"Load remote images");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(PaginationPreferences::read().loadRemoteImages);
    // The click lands six pixels from the left edge, on the box itself; the middle of a widely
    // stretched widget could lie beyond its label.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(PaginationPreferences::read().loadRemoteImages);
    // A picture of the pane for review, when TW_SHOTS_DIR names a folder.
    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(preferences->view()->window()->grab().save(
            QDir(shots).filePath(QStringLiteral("print-preferences.png"))));
    }
    // The defaults outlive this test, so the value set by the click is taken out again.
    UserDefaults::standard().removeObject(PaginationPreferences::loadRemoteImagesKey());
}
