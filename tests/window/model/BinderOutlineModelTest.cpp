/*
 * Checks the model that shows a project folder as an outline, against real files in a temporary
 * directory read through a folder document. The document builds the tree; the model shows what
 * lies below its root once it has been given the binder, and is empty without one. The tests cover
 * row order and parents, how folders and files differ, what a click means and where an icon's path
 * comes from.
 */
#include "window/model/BinderOutlineModel.h"
#include "documents/Binder.h"
#include "documents/FolderDocument.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace BinderOutlineModelTests {

void writeFile(const QString& path, const QByteArray& bytes)
{
    TestSupport::writeFileMakingFolders(path, bytes);
}

// Reads a single level; an invalid parent, the default, stands for the top level. Children have to
// be asked for with their folder's index.
QStringList rowNames(const BinderOutlineModel& model, const QModelIndex& parent = {})
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names.append(model.index(row, 0, parent).data().toString());
    return names;
}

class BinderOutlineModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Chosen to tell natural order from plain order: comparing characters would put Scene 10
        // first, because capital S sorts before small s and 1 before 2. The files in Act One are
        // likewise written b before a.
        writeFile(m_dir.filePath(u"Scene 10.fountain"_s), "INT. TEN - DAY\n");
        writeFile(m_dir.filePath(u"scene 2.md"_s), "# Two\n");
        writeFile(m_dir.filePath(u".secret.fountain"_s), "hidden\n");
        writeFile(m_dir.filePath(u"Act One/b.txt"_s), "b");
        writeFile(m_dir.filePath(u"Act One/a.fountain"_s), "a");
        QDir().mkpath(m_dir.filePath(u"Empty"_s));
        Error error;
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // binder being there.
        ASSERT_TRUE(m_folder.readFromPath(m_dir.path(), FolderDocument::typeName(), &error));
    }

    // Declared before the folder document and so destroyed after it; the files are deleted only
    // when the document has gone.
    QTemporaryDir m_dir;
    FolderDocument m_folder;
};

TEST_F(BinderOutlineModelTest, RowsFollowTheBindersTreeBelowItsRoot)
{
    BinderOutlineModel model;
    // Attached while the model is empty, so it watches the switch to a binder and back. In this
    // mode it logs what it finds and does not fail the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 0) << "no binder, no rows";
    EXPECT_FALSE(model.index(0, 0).isValid());

    model.setBinder(m_folder.binder());
    // Hidden files skipped, natural order, folders interleaved with files by name.
    EXPECT_EQ(
        rowNames(model), (QStringList { u"Act One"_s, u"Empty"_s, u"scene 2.md"_s, u"Scene 10.fountain"_s }));

    const QModelIndex act = model.index(0, 0);
    EXPECT_EQ(rowNames(model, act), (QStringList { u"a.fountain"_s, u"b.txt"_s }));
    const QModelIndex inner = model.index(1, 0, act);
    EXPECT_EQ(model.parent(inner), act);
    // The root has no row of its own, so a top-level row has an invalid parent.
    EXPECT_FALSE(model.parent(act).isValid());
    EXPECT_EQ(model.indexForItem(model.itemForIndex(inner)), inner);
    EXPECT_FALSE(model.index(2, 0, act).isValid()) << "past the last child there is no row";

    // Each case ties three answers together: a folder opens, uses the header cell and cannot be
    // selected, while a file does the opposite in all three.
    struct Case {
        QModelIndex index;
        bool expandable;
        const char* cell;
        bool selectable;
    };
    const Case cases[] = {
        { act, true, "HeaderCell", false },
        { model.index(1, 0), true, "HeaderCell", false }, // an empty folder still opens
        { model.index(2, 0), false, "DataCell", true },
        { inner, false, "DataCell", true },
    };
    for (const Case& c : cases) {
        const QString name = c.index.data().toString();
        EXPECT_EQ(model.hasChildren(c.index), c.expandable) << name.toStdString();
        EXPECT_EQ(
            c.index.data(BinderOutlineModel::CellIdentifierRole).toString(), QString::fromLatin1(c.cell))
            << name.toStdString();
        EXPECT_EQ(model.flags(c.index).testFlag(Qt::ItemIsSelectable), c.selectable) << name.toStdString();
        EXPECT_EQ(c.index.data(Qt::SizeHintRole).toSize().height(), 24) << name.toStdString();
    }

    model.setBinder(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(BinderOutlineModelTest, ClickActions)
{
    BinderOutlineModel model;
    const BinderItem& root = m_folder.binder()->rootItem();
    BinderItem* folder = root.childItems().at(0);
    BinderItem* file = root.childItems().at(2);
    // The same file opens further down, once the binder is set, so the refusal comes from the
    // missing binder and not from the item.
    EXPECT_EQ(model.actionForItem(file), BinderOutlineModel::Action::Refuse) << "no binder: nothing happens";

    model.setBinder(m_folder.binder());
    EXPECT_EQ(model.actionForItem(file), BinderOutlineModel::Action::OpenFile);
    EXPECT_EQ(model.actionForItem(folder), BinderOutlineModel::Action::ToggleFolder);
    EXPECT_EQ(model.actionForItem(nullptr), BinderOutlineModel::Action::Refuse);
}

// A row's icon is that of what its bookmark resolves to: the file or folder where it is now, or
// nothing (a text file's icon) once it is gone.
TEST_F(BinderOutlineModelTest, ARowsIconPathIsWhereItsBookmarkResolves)
{
    BinderOutlineModel model;
    model.setBinder(m_folder.binder());
    const QModelIndex folder = model.index(0, 0);
    const QModelIndex file = model.index(2, 0);
    ASSERT_EQ(file.data().toString(), u"scene 2.md"_s);
    // Both paths are made canonical because the temporary directory may be reached through a
    // symbolic link, which would make two spellings of one place differ.
    EXPECT_EQ(QFileInfo(folder.data(BinderOutlineModel::IconPathRole).toString()).canonicalFilePath(),
        QFileInfo(m_dir.filePath(u"Act One"_s)).canonicalFilePath());
    EXPECT_EQ(QFileInfo(file.data(BinderOutlineModel::IconPathRole).toString()).canonicalFilePath(),
        QFileInfo(m_dir.filePath(u"scene 2.md"_s)).canonicalFilePath());

    // The file goes without the model being told, and the same index is asked again: the path has
    // to be worked out at each request, not kept from the first one.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(u"scene 2.md"_s)));
    EXPECT_TRUE(file.data(BinderOutlineModel::IconPathRole).toString().isEmpty());
    model.setBinder(nullptr);
}

} // namespace BinderOutlineModelTests
