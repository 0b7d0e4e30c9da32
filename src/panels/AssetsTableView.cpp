/*
 * Turns drops, key presses and drags on the assets list into document changes, signals and drag
 * data. A drop passes through dropFiles, which either refuses it with a signal or files each local
 * URL and announces the text change. The keys change nothing themselves: they emit the row to act
 * on and leave the work to whoever is connected.
 */
#include "panels/AssetsTableView.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "panels/model/AssetsEditing.h"
#include "platform/NotificationCenter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace tw {

AssetsTableView::AssetsTableView(QWidget* parent)
    : QListWidget(parent)
{
    setAcceptDrops(true);
    setDragEnabled(true);
    setDropIndicatorShown(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

bool AssetsTableView::dropFiles(const QList<QUrl>& urls)
{
    // Refused before the URLs are looked at, so even a drop without files emits the signal.
    if (!m_allowIncludes) {
        Q_EMIT inclusionRefused();
        return false;
    }
    bool handled = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        if (m_document) {
            AssetsEditing::includeFile(*m_document, url);
            // The sender is null, so observers have to recognise the document by the identifier in
            // the user info.
            NotificationCenter::defaultCenter().post(NotificationName::documentTextDidChange(), nullptr,
                { { QStringLiteral("documentIdentifier"), m_document->identifier() } });
        }
        handled = true;
    }
    return handled;
}

void AssetsTableView::keyPressEvent(QKeyEvent* event)
{
    // While an item editor is open, Backspace, Delete and space are typing and must not act on the
    // row.
    if (state() == QAbstractItemView::EditingState) {
        QListWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        // The current row can outlive the selection, so the selection is checked too before a row
        // is named.
        Q_EMIT deleteRowRequested(
            currentIndex().isValid() && selectionModel()->hasSelection() ? currentRow() : -1);
        return;
    }
    if (event->key() == Qt::Key_Space && event->text() == u" ") {
        Q_EMIT previewRowRequested(selectionModel()->hasSelection() ? currentRow() : -1);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void AssetsTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted whatever is dragged, because Qt delivers no drop after a rejected drag; dropFiles
    // can then still report a refused inclusion.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void AssetsTableView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void AssetsTableView::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->hasUrls() ? event->mimeData()->urls() : QList<QUrl>();
    if (dropFiles(urls)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    viewport()->update();
}

QStringList AssetsTableView::mimeTypes() const
{
    return { QStringLiteral("text/plain"), QStringLiteral("text/uri-list") };
}

QMimeData* AssetsTableView::mimeData(const QList<QListWidgetItem*>& items) const
{
    // With no data the view starts no drag.
    if (items.isEmpty())
        return nullptr;
    auto* payload = new QMimeData;
    payload->setText(items.constFirst()->data(ReferenceRole).toString());
    return payload;
}

} // namespace tw
