#pragma once

#include "editor/model/MarkdownLink.h"
#include "platform/OperationQueue.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace tw {

class Document;

// The links panel's list without a widget: the links of a document's text (inline links,
// reference uses and definitions, no bare addresses), narrowed by a search text, with the texts
// the panel drags, exports and hands to the editor.
//
// Scans: each request copies the document's text on the main thread and queues one scan; scans
// run one after another on the model's queue. A new request cancels every older scan, including
// one whose result is already on its way to the main thread, and a result older than the list on
// screen is never shown. So when the text changes quickly, the list always ends on the last text.
//
// Main thread only, apart from the scans it queues.
class LinksListModel : public QObject {
    Q_OBJECT

public:
    // Finds the links of a text; runs on the scan queue.
    using Scanner = std::function<QList<MarkdownLink>(const QString& text)>;

    explicit LinksListModel(QObject* parent = nullptr);
    // Scans run on `queue` with `scanner` (for tests that need to hold a scan back); null
    // arguments take the defaults (a serial queue, the Markdown link scanner).
    LinksListModel(std::unique_ptr<OperationQueue> queue, Scanner scanner, QObject* parent = nullptr);
    ~LinksListModel() override;

    // The document is held weakly. While bound, every change of its documentDidUpdate requests
    // a scan; unbind() stops following (pending scans still report).
    Document* document() const;
    void bind(Document* document);
    void unbind();

    // Copies the bound document's text and queues its scan, cancelling older scans. Without a
    // document or text storage nothing happens and the list stays as it is.
    void scanDocument();
    // The same for a text given directly.
    void scanText(const QString& text);
    // Cancels every scan not yet shown.
    void cancelAll();

    // The last shown scan's links, in text order.
    const QList<MarkdownLink>& dataSource() const { return m_dataSource; }
    // The rows: dataSource() narrowed by the search text.
    const QList<MarkdownLink>& items() const { return m_items; }

    QString searchString() const { return m_searchString; }
    void setSearchString(const QString& search);

    // The links that pass `search`: all of them when the search is empty or white space and
    // newlines only; otherwise those whose title, tag or URL text contains the search exactly as
    // typed (untrimmed, case-sensitive).
    static QList<MarkdownLink> filteredLinks(const QList<MarkdownLink>& links, const QString& search);

    // The cell kind of a link: "RefLinkCell" (a definition: no title), "ImageCell", "LinkCell"
    // (an inline link: no tag) or "RefCell" (a reference use).
    static QString cellIdentifier(const MarkdownLink& link);
    // The value the table gets for a row and the editor gets with a flash request: "link" (the
    // link's strings: "title", "url", "hostname", "tag" in brackets, "filename"), "textColor",
    // "borderColor", "range" (a Range) and "exact" (true: flash exactly the range).
    static QVariantMap rowValue(const MarkdownLink& link, const QColor& textColor, const QColor& borderColor);
    // The Markdown a dragged row carries: "[title]" followed by "[tag]", else "(url)", else "()".
    static QString dragString(const MarkdownLink& link);
    // The export text: one entry per link, separated by a blank line (also around links that
    // give nothing); none for an empty list.
    static std::optional<QString> exportString(const QList<MarkdownLink>& links);
    // A row's height for the panels' text size in points.
    static double rowHeight(double sidebarTextPointSize);

    // Scans requested so far (for tests and diagnostics).
    quint64 scansRequested() const { return m_nextScan - 1; }

Q_SIGNALS:
    // A scan's links replaced dataSource() (and the rows).
    void linksChanged();
    // The rows were rebuilt (a new scan or a new search).
    void itemsChanged();

private:
    void showLinks(quint64 scan, const QList<MarkdownLink>& links);
    void updateItems();

    Scanner m_scanner;
    QPointer<Document> m_document;
    QMetaObject::Connection m_connection;
    QList<MarkdownLink> m_dataSource;
    QList<MarkdownLink> m_items;
    QString m_searchString;

    // Scans are numbered in request order; those below m_firstAccepted were cancelled and
    // m_lastShown is the one on screen.
    quint64 m_nextScan = 1;
    quint64 m_firstAccepted = 1;
    quint64 m_lastShown = 0;

    // Declared last: destroyed first, so no scan outlives the fields it reports to.
    std::unique_ptr<OperationQueue> m_queue;
};

} // namespace tw
