#pragma once

#include "panels/model/AssetPreviewContent.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tw {

// The assets panel's look at one item, in a small window of the application over its document
// window: an image or a PDF's first page scaled to fit, a text document's text (read only), or
// the file's name for anything else. It opens without taking the keyboard from the panel, so the
// space bar there closes it again; the space bar and Escape close it from the window itself.
class AssetPreviewPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 640;
    static constexpr int maximumHeight = 520;

    explicit AssetPreviewPanel(QWidget* parent = nullptr);

    // Shows `content`, replacing what was shown.
    void showContent(const AssetPreviewContent& content);
    const QString& shownPath() const { return m_shownPath; }
    AssetPreviewContent::Kind shownKind() const { return m_shownKind; }
    // The picture on display (an image or a PDF page), scaled to fit; null for text.
    QPixmap shownPicture() const;
    QString shownText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedWidget* m_pages = nullptr;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_nothing = nullptr;
    QString m_shownPath;
    AssetPreviewContent::Kind m_shownKind = AssetPreviewContent::Kind::none;
};

} // namespace tw
