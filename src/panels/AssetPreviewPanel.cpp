/*
 * Turns loaded preview content into one of three stacked pages: a picture, read-only text or a
 * centred message. showContent picks the page from the content's kind and from whether a picture
 * could be produced, and sizes the window to suit. shownPicture and shownText answer from
 * whichever page is current, so each is empty while another page shows.
 */
#include "panels/AssetPreviewPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

namespace {

// The size that fits `size` into the panel's largest area without growing it.
QSize fitted(QSize size)
{
    const QSize bounds(AssetPreviewPanel::maximumWidth, AssetPreviewPanel::maximumHeight);
    if (size.isEmpty())
        return size;
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    // 1280x800 exceeds the 640x520 bounds and becomes 640x400; 300x200 has already been returned
    // unchanged above.
    return size.scaled(bounds, Qt::KeepAspectRatio);
}

// The first page of the PDF at `path`, at the panel's size; null when it cannot be drawn.
QImage firstPageOf(const QString& path)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    if (points.isEmpty())
        return {};
    // The point size is doubled before fitting, so small pages get two pixels per point: 100x100
    // is drawn at 200x200, while 595x842 becomes 1190x1684 and is then fitted to 367x520.
    return pdf.render(0, fitted(points.toSize() * 2));
}

} // namespace

AssetPreviewPanel::AssetPreviewPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("assetPreview"));
    // The panel keeps the keyboard, so the same key closes the preview again.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_picture = new QLabel(m_pages);
    m_picture->setAlignment(Qt::AlignCenter);
    m_text = new QPlainTextEdit(m_pages);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_nothing = new QLabel(m_pages);
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setWordWrap(true);
    m_nothing->setContentsMargins(24, 24, 24, 24);
    m_pages->addWidget(m_picture);
    m_pages->addWidget(m_text);
    m_pages->addWidget(m_nothing);
    column->addWidget(m_pages);
}

void AssetPreviewPanel::showContent(const AssetPreviewContent& content)
{
    m_shownPath = content.path();
    m_shownKind = content.kind();
    setWindowTitle(content.title());
    // Stays null for text, for other files and for a PDF that cannot be drawn; a null picture is
    // what sends the content on to the text or message page.
    QImage picture;
    if (content.kind() == AssetPreviewContent::Kind::image)
        picture = content.image();
    else if (content.kind() == AssetPreviewContent::Kind::pdf)
        picture = firstPageOf(content.path());
    if (!picture.isNull()) {
        const QSize size = fitted(picture.size());
        m_picture->setPixmap(QPixmap::fromImage(picture.size() == size
                ? picture
                : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_pages->setCurrentWidget(m_picture);
        // The minimum applies to the window only: a 40x40 picture keeps its size, centred in
        // 160x120.
        resize(std::max(size.width(), 160), std::max(size.height(), 120));
    } else if (content.kind() == AssetPreviewContent::Kind::text) {
        m_picture->clear();
        m_text->setPlainText(content.text());
        m_pages->setCurrentWidget(m_text);
        resize(520, 420);
    } else {
        m_picture->clear();
        // A PDF reaches this branch only without a picture, so shownKind() then reports none
        // instead of pdf.
        if (content.kind() == AssetPreviewContent::Kind::pdf)
            m_shownKind = AssetPreviewContent::Kind::none;
        m_nothing->setText(content.title().isEmpty() ? tr("No preview") : content.title());
        m_pages->setCurrentWidget(m_nothing);
        resize(320, 160);
    }
}

QPixmap AssetPreviewPanel::shownPicture() const
{
    return m_pages->currentWidget() == m_picture ? m_picture->pixmap() : QPixmap();
}

QString AssetPreviewPanel::shownText() const
{
    return m_pages->currentWidget() == m_text ? m_text->toPlainText() : QString();
}

void AssetPreviewPanel::keyPressEvent(QKeyEvent* event)
{
    // The text check lets through space combinations that do not type a plain space.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Space && event->text() == u" ")) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tw
