/*
 * Draws the application icon and the document icons with QPainter, scaling the shapes from the
 * pixel size asked for. The application icon is render() repeated at several sizes, while
 * documentIcon() maps a path to a kind, has renderDocument() draw that kind and keeps the result
 * for later paths. Installing hands the workspace the function, not finished pictures.
 */
#include "app/ApplicationIcon.h"

#include "common/ColorHex.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/StyleKit.h"
#include "platform/widgets/Workspace.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tw {

namespace {

QColor accent()
{
    return colorFromHex(QStringLiteral("2faad1"), 1);
}

} // namespace

QImage ApplicationIcon::render(int size)
{
    // A new QImage holds undefined pixels, so the transparent fill has to come before any drawing.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = size * 0.06;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    QPainterPath outline;
    outline.addRoundedRect(tile, size * 0.2, size * 0.2);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0, accent().lighter(115));
    shade.setColorAt(1, accent().darker(115));
    painter.fillPath(outline, shade);
    {
        // drawEditor() is given no painter, so this scope must be open around the call for the
        // glyph to land in this image.
        GraphicsContext context(painter, size);
        GraphicsContext::Scope scope(context);
        // The glyph's box is larger than the picture and centred on it: at size 256 it is 294.4
        // wide and starts at -19.2.
        const double glyph = size * 1.15;
        StyleKit::drawEditor(QRectF((size - glyph) / 2, (size - glyph) / 2, glyph, glyph), Qt::white);
    }
    return image;
}

QIcon ApplicationIcon::icon()
{
    QIcon result;
    for (int size : { 16, 32, 64, 128, 256 })
        result.addPixmap(QPixmap::fromImage(render(size)));
    return result;
}

QImage ApplicationIcon::renderDocument(LaunchScreenModel::IconKind kind, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = size * 0.78;
    const double left = (size - width) / 2;
    const double fold = size * 0.22;
    QPainterPath page;
    // The half pixel inset keeps a one pixel outline, the width used up to size 32, whole inside
    // the top and bottom rows.
    page.moveTo(left, 0.5);
    page.lineTo(left + width - fold, 0.5);
    page.lineTo(left + width, fold);
    page.lineTo(left + width, size - 0.5);
    page.lineTo(left, size - 0.5);
    page.closeSubpath();
    painter.fillPath(page, Qt::white);
    painter.setPen(QPen(QColor(0x9a, 0x9c, 0xa0), std::max(1.0, size / 32.0)));
    painter.drawPath(page);

    QString initials;
    QColor band;
    switch (kind) {
    case LaunchScreenModel::IconKind::Fountain:
        initials = QStringLiteral("F");
        band = colorFromHex(QStringLiteral("e0803a"), 1);
        break;
    case LaunchScreenModel::IconKind::Markdown:
        initials = QStringLiteral("MD");
        band = colorFromHex(QStringLiteral("58595b"), 1);
        break;
    default:
        initials = QStringLiteral("TW");
        band = accent();
        break;
    }
    const QRectF bandRect(left, size * 0.58, width, size * 0.3);
    painter.fillRect(bandRect, band);
    QFont font;
    // At size 16 a fifth would be 3 pixels, so the floor of 6 applies; at size 64 the text is 12
    // pixels high.
    font.setPixelSize(std::max(6, int(size * 0.2)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bandRect, Qt::AlignCenter, initials);
    return image;
}

QIcon ApplicationIcon::documentIcon(const QString& path)
{
    const LaunchScreenModel::IconKind kind = LaunchScreenModel::iconKindForPath(path);
    if (kind == LaunchScreenModel::IconKind::Folder || kind == LaunchScreenModel::IconKind::System)
        return QIcon();
    // Drawn at twice the launch window's size, so it stays sharp at a scale of 2.
    static QHash<int, QIcon> drawn;
    // The key is the kind, not the path, so two Markdown files share one entry.
    auto found = drawn.find(int(kind));
    if (found == drawn.end())
        found = drawn.insert(
            int(kind), QIcon(QPixmap::fromImage(renderDocument(kind, 2 * LaunchScreenModel::iconSize))));
    return *found;
}

void ApplicationIcon::installDocumentIcons()
{
    Workspace::shared().setDocumentIcons(&ApplicationIcon::documentIcon);
}

} // namespace tw
