/*
 * Follows a screenplay outline from the text to the rows of a navigator table, and from a click on
 * a row back to the editor. The fixture puts a short script into a document, lets the model build
 * its outline, and has the controller fill the table with cells and heights. Clicks leave as
 * notifications or, for included files, through an opener callback; the fixture collects both.
 * Time comes from a manual scheduler, so delays are stepped through exactly, while the outline
 * itself arrives by a signal that must be waited for before reloadData(). Text size and level
 * lines live in the shared standard defaults, so tests remove the keys they set.
 */
#include "sideboard/NavigatorTableController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "sideboard/CustomCellView.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/model/NavigatorOutlineModel.h"
#include "support/ManualTimerScheduler.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorTableControllerTests {

// Positions matter here: "# Act One" and its line break take 10 characters, so the next heading
// starts at 10 and is 16 long. One include names a local file, the other a web address, which the
// click test relies on.
const QString text = QStringLiteral("# Act One\n"
                                    "INT. HOUSE - DAY\n"
                                    "[[a note]]\n"
                                    "{{INCLUDE: chapter.fountain}}\n"
                                    "{{INCLUDE: https://example.org/evil.sh}}\n"
                                    "EXT. STREET - NIGHT\n");

class NavigatorTableControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard defaults are shared by all tests in the process, and a size left there
        // would change every expected row height.
        UserDefaults::standard().removeObject(Global::UserDefaults::sidebarTextSize());
        m_document = Document::make();
        m_document->setMode(DocumentMode::fountain);
        m_document->textStorage()->setString(text);
        m_model = std::make_unique<NavigatorOutlineModel>(&m_timers);
        m_model->bind(m_document.get());
        m_controller = std::make_unique<NavigatorTableController>(m_model.get(), &m_timers);
        m_controller->setDocument(m_document.get());
        m_controller->setIncludeOpener([this](const QString& path) { m_opened.append(path); });
        m_table.resize(260, 600);
        m_controller->setTableView(&m_table);
        // The spy is created before the update is asked for, so the signal cannot be missed.
        // Reloading before it arrives would fill the table from an outline that is not ready.
        QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
        m_model->updateOutline();
        ASSERT_TRUE(shown.wait(5000));
        m_controller->reloadData();

        NotificationCenter& center = NotificationCenter::defaultCenter();
        m_tokens.append(center.addObserver(NotificationName::flashTextRangeInEditor(), nullptr,
            [this](const Notification& notification) { m_flashes.append(notification.userInfo); }));
        m_tokens.append(center.addObserver(NotificationName::switchToEditor(), nullptr,
            [this](const Notification&) { ++m_editorSwitches; }));
    }

    // The handlers capture this fixture, while the notification center lives on after it. Without
    // removal, a notification in a later test would call into a destroyed object.
    void TearDown() override
    {
        for (NotificationCenter::Token token : std::as_const(m_tokens))
            NotificationCenter::defaultCenter().removeObserver(token);
    }

    // Gives the first row with exactly this text, or -1 if there is none. Callers check for a
    // result above 0, which rules out both a missing item and row 0, the 5 pixel row at the top.
    int rowOf(const QString& itemText) const
    {
        for (int row = 0; row < m_model->items().size(); ++row) {
            if (m_model->items().at(row).text == itemText)
                return row;
        }
        return -1;
    }

    // Model and controller share this scheduler, so one advance() moves the time of both. It is
    // declared first, and so outlives them: the controller is destroyed before the model, and the
    // model before the document.
    ManualTimerScheduler m_timers;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<NavigatorOutlineModel> m_model;
    std::unique_ptr<NavigatorTableController> m_controller;
    NavigatorTableView m_table;
    QList<NotificationCenter::Token> m_tokens;
    QList<QVariantMap> m_flashes;
    int m_editorSwitches = 0;
    QStringList m_opened;
};

TEST_F(NavigatorTableControllerTest, CellsFollowTheRows)
{
    ASSERT_EQ(m_table.rowCount(), m_model->items().size());
    EXPECT_EQ(m_table.rowHeight(0), 5);
    ASSERT_NE(m_controller->cellAt(0), nullptr);
    EXPECT_EQ(m_controller->cellAt(0)->objectName(), u"NavCell"_qs);

    const int heading = rowOf(u"INT. HOUSE - DAY"_qs);
    const int include = rowOf(u"chapter.fountain"_qs);
    ASSERT_GT(heading, 0);
    ASSERT_GT(include, 0);
    EXPECT_EQ(m_controller->cellAt(heading)->objectName(), u"NavCell"_qs);
    EXPECT_EQ(m_controller->cellAt(include)->objectName(), u"IconNavCell"_qs);
    EXPECT_NE(m_controller->cellAt(include)->iconView(), nullptr);
    // One line of text is 25 high at the default size. With the size setting at 2 the first part
    // grows from 13 to 19 while the 12 stays, which gives 31 further down.
    EXPECT_EQ(m_table.rowHeight(heading), 13 + 12);

    // The row dictionary: tabs by level, the range, the styled text.
    const QVariantMap row = m_controller->rowDictionary(heading);
    // The plain text carries one tab because the heading is at level 1; the styled text below has
    // none, so the two cannot be swapped for each other.
    EXPECT_EQ(row.value(u"text"_qs).toString(), u"\tINT. HOUSE - DAY"_qs);
    EXPECT_EQ(row.value(u"range"_qs).value<Range>(), Range(10, 16));
    EXPECT_EQ(row.value(u"attributedString"_qs).value<AttributedString>().string(), u"INT. HOUSE - DAY"_qs);

    // A new text size takes effect at the next reload, without a column resize.
    UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(), 2);
    m_controller->reloadData();
    EXPECT_EQ(m_table.rowHeight(heading), 19 + 12);
    UserDefaults::standard().removeObject(Global::UserDefaults::sidebarTextSize());

    // Level lines: the heading (level 1, cell level 2) draws one line at x = 21.
    UserDefaults::standard().set(Global::UserDefaults::showNavLevel(), true);
    EXPECT_EQ(m_controller->cellAt(heading)->levelLinePositions(), QList<qreal>({ 21 }));
    UserDefaults::standard().set(Global::UserDefaults::showNavLevel(), false);
    EXPECT_TRUE(m_controller->cellAt(heading)->levelLinePositions().isEmpty());
    UserDefaults::standard().removeObject(Global::UserDefaults::showNavLevel());
}

// A reload touches only the rows whose painted content changed: an edit that only moves items in
// the text refreshes none, a changed heading one, an added or removed item the rows between.
TEST_F(NavigatorTableControllerTest, AReloadRefreshesOnlyTheRowsThatChanged)
{
    // Each case holds the complete new text and the number of rows a reload may refresh for it.
    struct Case {
        const char* edit;
        QString text;
        quint64 refreshed;
    };
    // Cases build on one another: each count is measured against what the case before left in the
    // table. The added heading is the last item, so it costs one row, and taking it away again
    // costs none, as the rows above it are unchanged. In the last case the first and last headings
    // change, which makes 2; refreshing everything from the first change to the last would give
    // more.
    const Case cases[] = {
        { "text before every item", u"Some action.\n\n"_qs + text, 0 },
        { "one heading renamed", u"Some action.\n\n"_qs + QString(text).replace(u"HOUSE"_qs, u"BARN"_qs), 1 },
        { "a heading added",
            u"Some action.\n\n"_qs + QString(text).replace(u"HOUSE"_qs, u"BARN"_qs)
                + u"INT. CELLAR - NIGHT\n"_qs,
            1 },
        { "that heading removed", u"Some action.\n\n"_qs + QString(text).replace(u"HOUSE"_qs, u"BARN"_qs),
            0 },
        // The first and the last item change, those between stay.
        { "both ends renamed",
            u"Some action.\n\n"_qs
                + QString(text)
                      .replace(u"HOUSE"_qs, u"BARN"_qs)
                      .replace(u"Act One"_qs, u"Act Two"_qs)
                      .replace(u"STREET"_qs, u"ROAD"_qs),
            2 },
    };
    for (const Case& c : cases) {
        // The counter keeps running over all reloads, so only its growth during this case is
        // compared.
        const quint64 before = m_controller->rowsRefreshed();
        QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
        m_document->textStorage()->setString(c.text);
        m_model->updateOutline();
        ASSERT_TRUE(shown.wait(5000)) << c.edit;
        m_controller->reloadData();
        EXPECT_EQ(m_controller->rowsRefreshed() - before, c.refreshed) << c.edit;
        ASSERT_EQ(m_table.rowCount(), m_model->items().size()) << c.edit;
        // Height is checked for rows that were not refreshed too, since a row wrongly left alone
        // would keep an old one. Table rows are whole pixels, so a fractional height is rounded
        // up, or the last line would lose its lower edge.
        for (int row = 1; row < m_table.rowCount(); ++row)
            EXPECT_EQ(m_table.rowHeight(row), int(std::ceil(m_controller->heightOfRow(row)))) << c.edit;
    }
    // A new text size measures every row again.
    const quint64 before = m_controller->rowsRefreshed();
    UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(), 2);
    m_controller->reloadData();
    // Every row is counted, including row 0, although no text has changed: the size alone makes
    // the old measurements useless.
    EXPECT_EQ(m_controller->rowsRefreshed() - before, quint64(m_table.rowCount()));
    UserDefaults::standard().removeObject(Global::UserDefaults::sidebarTextSize());
}

TEST_F(NavigatorTableControllerTest, ClickFlashesAfterTheDelayWithoutChoosingATab)
{
    const int heading = rowOf(u"EXT. STREET - NIGHT"_qs);
    m_table.clickRow(heading);
    // The clicked row shows the selection colour until the click is acted on.
    EXPECT_EQ(m_controller->cellAt(heading)->backgroundColor(), m_controller->theme()->cellSelectionColor());
    // The flash is due 0.1 s after the click: at 0.09 nothing has been sent, and the further 0.01
    // sends exactly one.
    m_timers.advance(0.09);
    EXPECT_TRUE(m_flashes.isEmpty());
    m_timers.advance(0.01);
    ASSERT_EQ(m_flashes.size(), 1);
    // The window keeps the tab it shows: its preview answers the flash request itself.
    EXPECT_EQ(m_editorSwitches, 0);
    const QVariantMap row = m_flashes.first().value(u"object"_qs).toMap();
    EXPECT_EQ(row.value(u"range"_qs).value<Range>(), m_model->items().at(heading).range);
    EXPECT_FALSE(row.contains(u"exact"_qs));
    EXPECT_EQ(m_controller->cellAt(heading)->backgroundColor(), QColor(Qt::transparent));
    // Once the click is acted on, both the colour and the table's own selection are gone, so no
    // row stays marked.
    EXPECT_TRUE(m_table.selectedRowIndexes().isEmpty());

    // Highlights are held off while the editor reacts, for 0.7 s.
    EXPECT_TRUE(m_controller->suppressHighlighting());
    // The hold starts with the flash and not with the click: 0.69 s later it is still on, and at
    // 0.70 it ends.
    m_timers.advance(0.69);
    EXPECT_TRUE(m_controller->suppressHighlighting());
    m_timers.advance(0.01);
    EXPECT_FALSE(m_controller->suppressHighlighting());
}

TEST_F(NavigatorTableControllerTest, CtrlClickOpensOnlyRecordedIncludes)
{
    // The bookmark is made from a real file, so an empty one is created on disk first. The
    // document stores it under the name the script uses in its include line, and that name links
    // the clicked row to the file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chapter = folder.filePath(u"chapter.fountain"_qs);
    QFile file(chapter);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::optional<QByteArray> bookmark = Bookmark::create(QUrl::fromLocalFile(chapter));
    ASSERT_TRUE(bookmark.has_value());
    m_document->setIncludes({ { u"chapter.fountain"_qs, *bookmark } });

    struct Case {
        QString item;
        bool command;
        QStringList opened;
        int flashes;
    };
    // Only a Ctrl-click on the include opens something, and it then sends no flash. In the other
    // cases exactly one flash comes and nothing is opened, so a click never does both.
    const Case cases[] = {
        { u"chapter.fountain"_qs, true, { chapter }, 0 },
        { u"chapter.fountain"_qs, false, {}, 1 }, // a plain click flashes
        { u"INT. HOUSE - DAY"_qs, true, {}, 1 }, // Ctrl-click on anything else flashes too
        { u"a note"_qs, true, {}, 1 },
    };
    for (const Case& c : cases) {
        m_opened.clear();
        m_flashes.clear();
        const int row = rowOf(c.item);
        ASSERT_GT(row, 0) << c.item.toStdString();
        m_table.clickRow(row, c.command);
        // One second covers the 0.1 s click delay and the 0.7 s hold after a flash, so no timer of
        // this case runs on into the next.
        m_timers.advance(1.0);
        EXPECT_EQ(m_opened, c.opened) << c.item.toStdString();
        EXPECT_EQ(m_flashes.size(), c.flashes) << c.item.toStdString();
    }

    // An include the document holds no bookmark for (here one written as a web address) is
    // neither opened nor flashed.
    for (int row = 1; row < m_model->items().size(); ++row) {
        const TWDOutlineObject& item = m_model->items().at(row);
        if (item.type != TWDOutlineObjectType::includedFile || item.text == u"chapter.fountain"_qs)
            continue;
        m_opened.clear();
        m_flashes.clear();
        // Ctrl is held here, the one kind of click that could open a file, so the missing bookmark
        // is what stops it.
        m_table.clickRow(row, true);
        m_timers.advance(1.0);
        EXPECT_TRUE(m_opened.isEmpty()) << item.text.toStdString();
        EXPECT_TRUE(m_flashes.isEmpty());
    }
}

} // namespace NavigatorTableControllerTests

namespace NavigatorTableControllerTests {

// The vertical scroll bar narrows the viewport without resizing the table: the rows are
// measured again for the narrower column, or long synopses are clipped.
TEST_F(NavigatorTableControllerTest, RowsAreMeasuredAgainWhenTheScrollBarNarrowsThem)
{
    // The table must be laid out before the counter is read; otherwise rows measured for the first
    // showing would be counted as a result of the scroll bar.
    m_table.show();
    QCoreApplication::processEvents();
    const quint64 before = m_controller->rowsRefreshed();
    // This short outline fits into the table's 600 pixels and would bring up no scroll bar by
    // itself, so one is forced.
    m_table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QCoreApplication::processEvents();
    // A second pass lets work run that was queued during the first, such as a new measurement that
    // follows the layout change.
    QCoreApplication::processEvents();
    // The growth equals the row count exactly, so each narrowing costs one full measurement and
    // not several.
    EXPECT_EQ(m_controller->rowsRefreshed() - before, quint64(m_table.rowCount()));
    for (int row = 1; row < m_table.rowCount(); ++row)
        EXPECT_EQ(m_table.rowHeight(row), int(std::ceil(m_controller->heightOfRow(row))));
}

} // namespace NavigatorTableControllerTests
