#include "window/model/FolderDocumentSession.h"
#include "documents/Binder.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "documents/TextStorage.h"

#include "support/ManualTimerScheduler.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FolderDocumentSessionTests {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray unreadableBytes = QByteArrayLiteral("\xff\xfe\xfd not text \xc3");

class FolderDocumentSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(path(u"a.fountain"_s), "INT. A - DAY\n");
        writeFile(path(u"b.fountain"_s), "INT. B - NIGHT\n");
        writeFile(path(u"broken.fountain"_s), unreadableBytes);
        Error error;
        ASSERT_TRUE(m_folder.readFromPath(m_dir.path(), FolderDocument::typeName(), &error));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    const BinderItem* item(const QString& name) const
    {
        for (const BinderItem* child : m_folder.binder()->rootItem().childItems()) {
            if (child->name == name)
                return child;
        }
        return nullptr;
    }

    static void edit(Document& document, const QString& text)
    {
        document.textStorage()->setString(text);
        document.updateChangeCount(DocumentBase::ChangeType::Done);
    }

    QTemporaryDir m_dir;
    FolderDocument m_folder;
    ManualTimerScheduler m_timers;
};

TEST_F(FolderDocumentSessionTest, SwitchingWritesBackTheModifiedDocumentFirst)
{
    FolderDocumentSession session(m_timers);
    FolderDocumentSession::SwitchResult first = session.switchTo(*m_folder.binder(), item(u"a.fountain"_s));
    ASSERT_TRUE(first.switched) << first.error.localizedDescription.toStdString();
    EXPECT_EQ(first.previous, nullptr);
    Document* a = session.currentDocument();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->filePath(), path(u"a.fountain"_s));

    edit(*a, u"INT. A - DAY\n\nEdited.\n"_s);
    FolderDocumentSession::SwitchResult second = session.switchTo(*m_folder.binder(), item(u"b.fountain"_s));
    ASSERT_TRUE(second.switched);
    EXPECT_EQ(second.previous.get(), a);
    EXPECT_FALSE(a->isDocumentEdited());
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("Edited."));
    EXPECT_EQ(session.currentDocument()->filePath(), path(u"b.fountain"_s));

    // An unchanged document is not rewritten on the way out.
    ASSERT_TRUE(QFile::remove(path(u"b.fountain"_s)));
    EXPECT_TRUE(session.switchTo(*m_folder.binder(), item(u"a.fountain"_s)).switched);
    EXPECT_FALSE(QFile::exists(path(u"b.fountain"_s)));
}

TEST_F(FolderDocumentSessionTest, AFileThatCannotBeOpenedChangesNothing)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(session.switchTo(*m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    edit(*a, u"Unsaved.\n"_s);
    ASSERT_TRUE(QFile::remove(path(u"b.fountain"_s)));

    const struct {
        const char* name;
        int code;
    } cases[] = {
        { "broken.fountain", Binder::ReadFailed },
        { "b.fountain", Binder::NoFile },
    };
    for (const auto& c : cases) {
        FolderDocumentSession::SwitchResult result
            = session.switchTo(*m_folder.binder(), item(QString::fromLatin1(c.name)));
        EXPECT_FALSE(result.switched) << c.name;
        EXPECT_EQ(result.error.code, c.code) << c.name;
        EXPECT_FALSE(result.error.localizedDescription.isEmpty()) << c.name;
        EXPECT_EQ(session.currentDocument(), a) << c.name;
        EXPECT_TRUE(a->isDocumentEdited()) << c.name << ": not saved for a switch that did not happen";
    }
    EXPECT_EQ(readFile(path(u"broken.fountain"_s)), unreadableBytes);
    EXPECT_FALSE(session.switchTo(*m_folder.binder(), nullptr).switched);
    EXPECT_TRUE(session.switchTo(*m_folder.binder(), nullptr).error.isNull());
}

TEST_F(FolderDocumentSessionTest, AFailedSaveKeepsTheDocumentShown)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(session.switchTo(*m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    edit(*a, u"Keep me.\n"_s);
    // A directory where the file was: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
    ASSERT_TRUE(QDir().mkpath(path(u"a.fountain/blocker"_s)));

    FolderDocumentSession::SwitchResult result = session.switchTo(*m_folder.binder(), item(u"b.fountain"_s));
    EXPECT_FALSE(result.switched);
    EXPECT_FALSE(result.error.isNull());
    EXPECT_EQ(session.currentDocument(), a);
    EXPECT_TRUE(a->isDocumentEdited());
}

TEST_F(FolderDocumentSessionTest, TimerSavesOnlyModifiedDocumentsWhileRunning)
{
    FolderDocumentSession session(m_timers);
    session.start();
    m_timers.advance(FolderDocumentSession::autosaveInterval * 2); // nothing shown: nothing to do
    ASSERT_TRUE(session.switchTo(*m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();

    ASSERT_TRUE(QFile::remove(path(u"a.fountain"_s)));
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_FALSE(QFile::exists(path(u"a.fountain"_s))) << "an unchanged document is not written";

    edit(*a, u"First.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval - 0.5);
    EXPECT_FALSE(QFile::exists(path(u"a.fountain"_s)));
    m_timers.advance(0.5);
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("First."));
    EXPECT_FALSE(a->isDocumentEdited());

    edit(*a, u"Second.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval);
    EXPECT_TRUE(readFile(path(u"a.fountain"_s)).contains("Second."));

    session.stop();
    EXPECT_FALSE(session.isRunning());
    edit(*a, u"Third.\n"_s);
    m_timers.advance(FolderDocumentSession::autosaveInterval * 3);
    EXPECT_FALSE(readFile(path(u"a.fountain"_s)).contains("Third."));
    EXPECT_EQ(m_timers.pendingCount(), 0u);
}

TEST_F(FolderDocumentSessionTest, NeverWritesOverAFileWhoseReadFailed)
{
    // A document that reverted from a file it could not read holds whatever the read left.
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(session.switchTo(*m_folder.binder(), item(u"a.fountain"_s)).switched);
    Document* a = session.currentDocument();
    writeFile(path(u"a.fountain"_s), unreadableBytes);
    Error error;
    EXPECT_FALSE(a->revertToContentsOf(path(u"a.fountain"_s), a->fileType(), &error));
    ASSERT_TRUE(a->lastReadFailed());
    edit(*a, u"Would replace the file.\n"_s);

    session.start();
    QSignalSpy failures(&session, &FolderDocumentSession::autosaveFailed);
    m_timers.advance(FolderDocumentSession::autosaveInterval * 2);
    EXPECT_TRUE(session.switchTo(*m_folder.binder(), item(u"b.fountain"_s)).switched);
    EXPECT_EQ(readFile(path(u"a.fountain"_s)), unreadableBytes);
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(FolderDocumentSessionTest, TakingTheDocumentWritesItBack)
{
    FolderDocumentSession session(m_timers);
    ASSERT_TRUE(session.switchTo(*m_folder.binder(), item(u"b.fountain"_s)).switched);
    edit(*session.currentDocument(), u"Closing.\n"_s);
    std::unique_ptr<Document> taken = session.takeCurrentDocument();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(session.currentDocument(), nullptr);
    EXPECT_TRUE(readFile(path(u"b.fountain"_s)).contains("Closing."));
}

} // namespace FolderDocumentSessionTests
