/*
 * Checks a model that scans Markdown text for links on an operation queue and announces each
 * accepted result with linksChanged, and the static helpers that filter links, choose cells, build
 * drag and export texts and size rows. The tests of overlapping scans pass in a scanner that
 * blocks on a condition variable, which fixes the order of events without sleeping: hold one scan,
 * wait until it is held, request newer ones, then release it. Results reach the test's thread
 * through its event loop, so a test has to run that loop before it reads the list. The helper
 * tests scan directly and need no queue.
 */
#include "panels/model/LinksListModel.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/model/MarkdownLinksManager.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace tw;
using namespace Qt::StringLiterals;

namespace LinksListModelTests {

// Gives five links in this order: inline link, reference use, image, definition, and a use whose
// tag has no definition. The order matters, as tests below pick links by index and pair them with
// a table row by row.
const QString sample = QStringLiteral("See [the site](https://example.com/a) and [Notes][n].\n"
                                      "![Photo](images/Photo.PNG)\n"
                                      "[n]: https://example.com/notes\n"
                                      "[orphan][missing]\n");

// Each call makes its own manager, so scans running at the same time on queue threads do not share
// one.
QList<MarkdownLink> scan(const QString& text)
{
    MarkdownLinksManager manager;
    manager.extractAllLinksFromString(text);
    return manager.links;
}

// A definition has no title and is shown by its tag instead: "[n]: ..." becomes "<n>".
QStringList titles(const QList<MarkdownLink>& links)
{
    QStringList result;
    for (const MarkdownLink& link : links)
        result.append(
            link.title.value_or(QStringLiteral("<") + link.tag.value_or(QString()) + QStringLiteral(">")));
    return result;
}

// A scanner that stops on texts starting with "hold" until released.
class Gate {
public:
    // Runs on the queue's threads. Texts without the prefix skip the lock altogether, so a newer
    // scan can finish while an older one is still held.
    QList<MarkdownLink> scan(const QString& text)
    {
        if (text.startsWith(u"hold")) {
            // The flag is set under the lock before the notification, so waitUntilHeld() sees it
            // whether it starts waiting earlier or later. The wait gives up the mutex while it
            // blocks, which lets release() take it.
            std::unique_lock lock(m_mutex);
            m_held = true;
            m_condition.notify_all();
            m_condition.wait(lock, [this] { return m_released; });
        }
        return LinksListModelTests::scan(text);
    }
    // Called from the test's thread before it requests the next scan; otherwise the first scan
    // might not have started yet and nothing would overlap. The flag is never reset, so one gate
    // can report only its first held scan.
    void waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_held; });
    }
    // Opens the gate for good: a later text starting with "hold" passes without stopping.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_condition.notify_all();
    }

private:
    // Guards both flags, which the test's thread and the queue's threads share.
    std::mutex m_mutex;
    // Serves waits in both directions, hence the predicate on each wait and notify_all().
    std::condition_variable m_condition;
    bool m_held = false;
    bool m_released = false;
};

TEST(LinksListModelTest, ScansTheBoundDocumentOnEveryUpdate)
{
    std::unique_ptr<Document> document = Document::make();
    document->textStorage()->setString(QStringLiteral("[a](https://a.example)"));
    LinksListModel model;
    model.bind(document.get());
    QSignalSpy changed(&model, &LinksListModel::linksChanged);
    document->setDocumentDidUpdate(document->documentDidUpdate() + 1);
    // The scan runs elsewhere, so the list may still be the old one right after the request;
    // wait() runs the event loop until the result is in.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(titles(model.items()), QStringList { QStringLiteral("a") });

    // The text is copied when the scan is requested: a later edit waits for its own scan.
    document->textStorage()->setString(sample);
    document->setDocumentDidUpdate(document->documentDidUpdate() + 1);
    document->textStorage()->setString(QString());
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(titles(model.dataSource()),
        (QStringList { u"the site"_s, u"Notes"_s, u"Photo"_s, u"<n>"_s, u"orphan"_s }));

    model.unbind();
    document->setDocumentDidUpdate(document->documentDidUpdate() + 1);
    QCoreApplication::processEvents();
    // Two updates came while the model was bound and the third after unbind(). The count also
    // shows that bind() and the bare setString() calls request no scan: the update counter does.
    EXPECT_EQ(model.scansRequested(), 2u);
}

// Scans that overlap (here on a queue that lets two run at once) end with the newest text: the
// older scan finishing last used to replace the list with links that were already gone.
TEST(LinksListModelTest, AnOlderScanFinishingLastDoesNotWin)
{
    // Declared before the model, whose scanner refers to it, so that it is destroyed after the
    // model.
    Gate gate;
    auto queue = std::make_unique<OperationQueue>();
    queue->setMaxConcurrentOperationCount(2);
    // The queue moves into the model on the next line; this pointer is kept to wait on it and is
    // usable only while the model keeps the queue.
    OperationQueue* queueView = queue.get();
    LinksListModel model(std::move(queue), [&gate](const QString& text) { return gate.scan(text); });
    QSignalSpy changed(&model, &LinksListModel::linksChanged);

    model.scanText(QStringLiteral("hold [old](https://old.example)"));
    gate.waitUntilHeld();
    model.scanText(QStringLiteral("[new](https://new.example)"));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(titles(model.items()), QStringList { QStringLiteral("new") });

    gate.release();
    ASSERT_TRUE(queueView->waitUntilAllOperationsAreFinished(5000));
    // A finished scan may still have its result waiting as an event for this thread. Handling
    // events first gives the old list its chance to replace the new one; without that the check
    // below would prove nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(model.items()), QStringList { QStringLiteral("new") });
    // The outdated result must not be announced either.
    EXPECT_EQ(changed.count(), 1);
}

// On the default queue scans run one at a time; a burst of requests shows only the last text.
TEST(LinksListModelTest, ABurstOfScansShowsOnlyTheLastText)
{
    Gate gate;
    LinksListModel model(nullptr, [&gate](const QString& text) { return gate.scan(text); });
    QSignalSpy changed(&model, &LinksListModel::linksChanged);
    model.scanText(QStringLiteral("hold [first](a)"));
    gate.waitUntilHeld();
    // Both requests queue up behind the held scan, so at the release only the third text is
    // current and the first two must pass without a signal.
    model.scanText(QStringLiteral("[second](b)"));
    model.scanText(QStringLiteral("[third](c)"));
    gate.release();
    ASSERT_TRUE(changed.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(model.items()), QStringList { QStringLiteral("third") });
    EXPECT_EQ(changed.count(), 1);
}

TEST(LinksListModelTest, SearchMatchesTitleTagOrURLExactlyAsTyped)
{
    const QList<MarkdownLink> links = scan(sample);
    struct Case {
        QString search;
        QStringList expected;
    };
    // Blanks alone count as no search and keep every link, yet blanks in other searches are not
    // trimmed. For "n" the first link and the photo drop out: neither holds a small n, as "PNG"
    // has only the capital.
    const Case cases[] = {
        { QString(), titles(links) },
        { QStringLiteral("  \n\t"), titles(links) },
        { QStringLiteral("site"), { u"the site"_s } },
        { QStringLiteral("Site"), {} }, // case-sensitive
        { QStringLiteral("the "), { u"the site"_s } }, // the blank counts
        { QStringLiteral("n"), { u"Notes"_s, u"<n>"_s, u"orphan"_s } }, // the tags "n", "missing"
        { QStringLiteral("example.com/notes"), { u"Notes"_s, u"<n>"_s } }, // a resolved use has the URL
        { QStringLiteral("PNG"), { u"Photo"_s } },
        { QStringLiteral("Photo.PNG "), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(LinksListModel::filteredLinks(links, c.search)), c.expected)
            << c.search.toStdString();

    // A search may be set before anything was scanned; it then filters an empty list.
    LinksListModel model;
    model.setSearchString(QStringLiteral("x"));
    EXPECT_TRUE(model.items().isEmpty());
}

TEST(LinksListModelTest, CellsDragTextsAndRowValues)
{
    const QList<MarkdownLink> links = scan(sample);
    struct Case {
        QString identifier;
        QString drag;
    };
    // One row for each link of the sample, in scan order. A reference use gets the same cell
    // whether or not its tag is defined, an image loses its exclamation mark when dragged, and a
    // definition, having no title, drags with empty brackets.
    const Case cases[] = {
        { u"LinkCell"_s, u"[the site](https://example.com/a)"_s },
        { u"RefCell"_s, u"[Notes][n]"_s },
        { u"ImageCell"_s, u"[Photo](images/Photo.PNG)"_s },
        { u"RefLinkCell"_s, u"[][n]"_s },
        { u"RefCell"_s, u"[orphan][missing]"_s },
    };
    // Stops the test on a mismatch, since the loop below uses the link's index on the array and
    // could run past its end.
    ASSERT_EQ(links.size(), std::size(cases));
    for (qsizetype i = 0; i < links.size(); ++i) {
        EXPECT_EQ(LinksListModel::cellIdentifier(links[i]), cases[i].identifier) << i;
        EXPECT_EQ(LinksListModel::dragString(links[i]), cases[i].drag) << i;
    }
    // This URL contains a blank and quotes: the title is kept and the parentheses stay empty.
    MarkdownLink broken(u"quoted"_s, u"a \"b\""_s, std::nullopt, Range(0, 5));
    EXPECT_EQ(LinksListModel::dragString(broken), u"[quoted]()"_s);

    const QVariantMap value = LinksListModel::rowValue(links[2], Qt::black, Qt::gray);
    // The tag comes with its brackets, "[]" for a link without one. The photo's URL is a relative
    // path, so the host is empty and the file name is its last part.
    const QVariantMap strings = value.value(u"link"_s).toMap();
    EXPECT_EQ(strings.value(u"title"_s).toString(), u"Photo"_s);
    EXPECT_EQ(strings.value(u"url"_s).toString(), u"images/Photo.PNG"_s);
    EXPECT_EQ(strings.value(u"hostname"_s).toString(), QString());
    EXPECT_EQ(strings.value(u"tag"_s).toString(), u"[]"_s);
    EXPECT_EQ(strings.value(u"filename"_s).toString(), u"Photo.PNG"_s);
    EXPECT_EQ(value.value(u"range"_s).value<Range>(), links[2].range);
    EXPECT_TRUE(value.value(u"exact"_s).toBool());
    EXPECT_EQ(value.value(u"textColor"_s).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(LinksListModel::rowValue(links[3], {}, {}).value(u"link"_s).toMap().value(u"tag"_s), u"[n]"_s);
}

TEST(LinksListModelTest, ExportWritesEachKindSeparatedByBlankLines)
{
    // No links gives no value at all, which a caller can tell from an empty text.
    EXPECT_EQ(LinksListModel::exportString({}), std::nullopt);
    const QList<MarkdownLink> links
        = scan(QStringLiteral("[n]: https://example.com/x\n[Use][n] [Site](https://a.example/)"));
    EXPECT_EQ(LinksListModel::exportString(links),
        u"[n]: https://example.com/x\n\n[Use][n]\n\n[Site](https://a.example/)"_s);
    // A link that gives no text still takes its separator.
    MarkdownLink broken(u"quoted"_s, u"a b"_s, std::nullopt, Range(0, 5));
    // Three links take two separators of two line breaks each; as the middle one adds no text,
    // they meet as four.
    EXPECT_EQ(LinksListModel::exportString({ links[2], broken, links[2] }),
        u"[Site](https://a.example/)\n\n\n\n[Site](https://a.example/)"_s);
}

TEST(LinksListModelTest, RowHeightFollowsTheTextSize)
{
    // The height is 3.2 times the text size: 13 * 3.2 = 41.6 and 11 * 3.2 = 35.2. Such products
    // are not exact in binary, hence the tolerance.
    EXPECT_NEAR(LinksListModel::rowHeight(13), 41.6, 1e-9);
    EXPECT_NEAR(LinksListModel::rowHeight(11), 35.2, 1e-9);
}

} // namespace LinksListModelTests
