/*
 * Keeps a filtered list of a document's Markdown links up to date by scanning copies of its text
 * on a queue. A change of the bound document leads to scanText(), which cancels older scans,
 * numbers the new one and queues it. The result is posted back to the main thread, where
 * showLinks() checks the number, replaces the full list and has the rows filtered again. The
 * static functions turn single links or lists into table values and Markdown text and touch no
 * model state.
 */
#include "panels/model/LinksListModel.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "editor/model/MarkdownLinksManager.h"
#include "platform/MainQueue.h"
#include "platform/Operation.h"

#include <algorithm>
#include <utility>

namespace tw {

namespace {

// Each call uses a manager of its own, so a scan on the queue shares no state with the model.
QList<MarkdownLink> scanMarkdownLinks(const QString& text)
{
    MarkdownLinksManager manager;
    manager.extractAllLinksFromString(text);
    return manager.links;
}

bool isWhiteSpaceOrNewline(QChar c)
{
    return c.isSpace();
}

bool contains(const std::optional<QString>& text, const QString& search)
{
    return text && text->contains(search, Qt::CaseSensitive);
}

} // namespace

LinksListModel::LinksListModel(QObject* parent)
    : LinksListModel(nullptr, nullptr, parent)
{
}

LinksListModel::LinksListModel(std::unique_ptr<OperationQueue> queue, Scanner scanner, QObject* parent)
    : QObject(parent)
    , m_scanner(scanner ? std::move(scanner) : Scanner(scanMarkdownLinks))
    , m_queue(queue ? std::move(queue) : std::make_unique<OperationQueue>())
{
}

LinksListModel::~LinksListModel()
{
    unbind();
    cancelAll();
}

Document* LinksListModel::document() const
{
    return m_document.data();
}

void LinksListModel::bind(Document* document)
{
    // Without this, binding again would leave the earlier connection in place and its changes
    // would still request scans. Binding itself scans nothing; the first list needs a call of
    // scanDocument().
    unbind();
    m_document = document;
    if (document)
        m_connection
            = connect(document, &Document::documentDidUpdateChanged, this, &LinksListModel::scanDocument);
}

void LinksListModel::unbind()
{
    // Only the connection goes: m_document stays set, so scanDocument() still works after
    // unbinding.
    if (m_connection)
        disconnect(m_connection);
    m_connection = {};
}

void LinksListModel::scanDocument()
{
    const Document* document = m_document.data();
    if (!document)
        return;
    const std::shared_ptr<TextStorage> storage = document->textStorage();
    if (!storage)
        return;
    // The copy is taken here, on the main thread: the scan never reads the document, which the
    // editor keeps changing meanwhile.
    scanText(storage->string());
}

void LinksListModel::scanText(const QString& text)
{
    // Has to run before the number is taken. With m_nextScan at 3 it sets m_firstAccepted to 3,
    // and this scan, number 3, is accepted while 2 is not. The other way round the new scan would
    // reject itself.
    cancelAll();
    const quint64 scan = m_nextScan++;
    // Becomes null when the model is destroyed; it is dereferenced only in the closure posted to
    // the main thread.
    QPointer<LinksListModel> self(this);
    Scanner scanner = m_scanner;
    auto operation = Operation::create([self, scan, text, scanner](Operation& op) {
        // Spares the work of a scan cancelled while it waited in the queue; the check after the
        // scanner spares the posting.
        if (op.isCancelled())
            return;
        QList<MarkdownLink> links = scanner(text);
        if (op.isCancelled())
            return;
        // Keeps the operation alive until the posted closure has run, so that a cancel arriving in
        // between is still noticed there.
        const std::shared_ptr<Operation> keep = op.shared_from_this();
        MainQueue::post([self, keep, scan, links = std::move(links)] {
            if (self && !keep->isCancelled())
                self->showLinks(scan, links);
        });
    });
    m_queue->addOperation(operation);
}

void LinksListModel::cancelAll()
{
    // Results already finished and waiting for the main thread are dropped as well.
    m_firstAccepted = m_nextScan;
    m_queue->cancelAllOperations();
}

void LinksListModel::showLinks(quint64 scan, const QList<MarkdownLink>& links)
{
    if (scan < m_firstAccepted || scan < m_lastShown)
        return;
    m_lastShown = scan;
    m_dataSource = links;
    // The rows are rebuilt before linksChanged() goes out, so its listeners find both lists up to
    // date; itemsChanged() comes first.
    updateItems();
    Q_EMIT linksChanged();
}

void LinksListModel::setSearchString(const QString& search)
{
    m_searchString = search;
    updateItems();
}

void LinksListModel::updateItems()
{
    // Filters the full list, not the current rows, so a shorter search brings links back without a
    // new scan.
    m_items = filteredLinks(m_dataSource, m_searchString);
    Q_EMIT itemsChanged();
}

QList<MarkdownLink> LinksListModel::filteredLinks(const QList<MarkdownLink>& links, const QString& search)
{
    // Also true for an empty search, as std::all_of holds on an empty range.
    if (std::all_of(search.cbegin(), search.cend(), isWhiteSpaceOrNewline))
        return links;
    QList<MarkdownLink> kept;
    for (const MarkdownLink& link : links) {
        const std::optional<QString> url
            = link.url() ? std::optional<QString>(link.absoluteString()) : std::nullopt;
        if (contains(link.title, search) || contains(link.tag, search) || contains(url, search))
            kept.append(link);
    }
    return kept;
}

// The order of the tests decides: an image with a title and a tag is an "ImageCell", and a link
// without a title is a "RefLinkCell" even if it is an image.
QString LinksListModel::cellIdentifier(const MarkdownLink& link)
{
    if (!link.title)
        return QStringLiteral("RefLinkCell");
    if (link.isImage)
        return QStringLiteral("ImageCell");
    if (!link.tag)
        return QStringLiteral("LinkCell");
    return QStringLiteral("RefCell");
}

// Absent strings become empty ones, so each key is present; a link without a tag gets "[]" as its
// "tag".
QVariantMap LinksListModel::rowValue(
    const MarkdownLink& link, const QColor& textColor, const QColor& borderColor)
{
    const QVariantMap strings {
        { QStringLiteral("title"), link.title.value_or(QString()) },
        { QStringLiteral("url"), link.absoluteString() },
        { QStringLiteral("hostname"), link.hostname.value_or(QString()) },
        { QStringLiteral("tag"), QStringLiteral("[") + link.tag.value_or(QString()) + QStringLiteral("]") },
        { QStringLiteral("filename"), link.filename },
    };
    return {
        { QStringLiteral("link"), strings },
        { QStringLiteral("textColor"), textColor },
        { QStringLiteral("borderColor"), borderColor },
        { QStringLiteral("range"), QVariant::fromValue(link.range) },
        { QStringLiteral("exact"), true },
    };
}

// The tag wins over the URL: title "Docs" with tag "1" gives "[Docs][1]" even when a URL is known.
QString LinksListModel::dragString(const MarkdownLink& link)
{
    QString text = QStringLiteral("[") + link.title.value_or(QString()) + QStringLiteral("]");
    if (link.tag)
        text += QStringLiteral("[") + *link.tag + QStringLiteral("]");
    else if (link.url())
        text += QStringLiteral("(") + link.absoluteString() + QStringLiteral(")");
    else
        text += QStringLiteral("()");
    return text;
}

std::optional<QString> LinksListModel::exportString(const QList<MarkdownLink>& links)
{
    if (links.isEmpty())
        return std::nullopt;
    QString text;
    bool first = true;
    for (const MarkdownLink& link : links) {
        // Added before looking at what the link yields, so a link giving nothing between A and B
        // leaves four newlines between them.
        if (!first)
            text += QStringLiteral("\n\n");
        first = false;
        // Only a link without a title is written as a definition. One with title, tag and URL
        // falls to the next branch and is written as "[title][tag]", without its URL.
        if (!link.title && link.url() && link.tag)
            text += QStringLiteral("[") + *link.tag + QStringLiteral("]: ") + link.absoluteString();
        else if (link.title && link.tag)
            text
                += QStringLiteral("[") + *link.title + QStringLiteral("][") + *link.tag + QStringLiteral("]");
        else if (link.title && link.url())
            text += QStringLiteral("[") + *link.title + QStringLiteral("](") + link.absoluteString()
                + QStringLiteral(")");
    }
    return text;
}

// A text size of 10 points gives a row of 32.
double LinksListModel::rowHeight(double sidebarTextPointSize)
{
    // The regular font is 0.8 of the text size; a row holds four of its points.
    return 4.0 * 0.8 * sidebarTextPointSize;
}

} // namespace tw
