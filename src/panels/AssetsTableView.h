#pragma once

#include "documents/Document.h"

#include <QListWidget>
#include <QPointer>
#include <QUrl>

namespace tw {

// The list of the assets panel. Files dropped on it are stored in its document (images into
// the assets folder, documents as includes; see AssetsEditing), one documentTextDidChange per
// dropped file; the Delete key and the space bar ask for the selected row to be deleted or
// previewed (-1 when none is selected). With allowIncludes off every drop asks for the
// inclusion alert instead and stores nothing.
class AssetsTableView : public QListWidget {
    Q_OBJECT

public:
    explicit AssetsTableView(QWidget* parent = nullptr);

    Document* document() const { return m_document.data(); }
    void setDocument(Document* document) { m_document = document; }
    bool allowIncludes() const { return m_allowIncludes; }
    void setAllowIncludes(bool allow) { m_allowIncludes = allow; }

    // The role holding the text a dragged row carries (its reference for the editor).
    static constexpr int ReferenceRole = Qt::UserRole + 1;

    // Stores the files at `urls` as a drop would; true when at least one was a file URL.
    bool dropFiles(const QList<QUrl>& urls);

Q_SIGNALS:
    void deleteRowRequested(int row);
    void previewRowRequested(int row);
    void inclusionRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

private:
    QPointer<Document> m_document;
    bool m_allowIncludes = true;
};

} // namespace tw
