/*
 * Paints miniature pages on request and keeps them for the life of the process. A name is checked
 * against the template names, mapped to a Look (a layout family with a few switches) and drawn by
 * one routine that moves y down the page as it goes. Names with no look of their own come out as
 * plain lines. The cache is a static without a lock, so calls have to stay on one thread.
 */
#include "window/TemplateThumbnails.h"

#include "pagination/Templates/PageMetrics.h"

#include <QHash>
#include <QPainter>

namespace tw {

namespace {

enum class Layout {
    Script, // scene headings, action, centred cues over a narrower dialogue column
    Stage, // cues centred, speeches over the full width
    Prose, // paragraphs under a heading
    TwoColumns, // a heading over two columns of text
    Plain, // lines from edge to edge
};

// lookNamed() fills this by position, so add new fields at the end: a bool inserted in the middle
// would silently shift the ones after it.
struct Look {
    Layout layout = Layout::Plain;
    qreal lineGap = 5; // points from one line to the next
    bool centredTitle = false;
    bool firstLineIndent = false;
    bool headerBlock = false; // a few short lines at the top left (name, course, date)
    bool rule = false; // a rule below the title
};

// Expects hyphens for spaces, as imageNames() writes them; "Stage Play" with a space would get the
// default look.
Look lookNamed(const QString& name)
{
    if (name == u"Screenplay")
        return { Layout::Script, 5 };
    if (name == u"Multi-Cam")
        return { Layout::Script, 7 };
    if (name == u"Graphic-Novel")
        return { Layout::Script, 5, false, false, false, true };
    if (name == u"Stage-Play")
        return { Layout::Stage, 5 };
    if (name == u"Manuscript" || name == u"Manuscript-(Times)")
        return { Layout::Prose, 8, true, true };
    if (name == u"Novel")
        return { Layout::Prose, 5, true, true };
    if (name == u"MLA")
        return { Layout::Prose, 8, true, true, true };
    if (name == u"Treatment")
        return { Layout::Prose, 5, true, false };
    if (name == u"Journal")
        return { Layout::Prose, 5, false, false, false, true };
    if (name == u"Bulletin")
        return { Layout::TwoColumns, 5, true, false, false, true };
    if (name == u"Modern" || name == u"Article" || name == u"Guidebook")
        return { Layout::Prose, 5 };
    return {};
}

// One grey line of suggested text.
void bar(QPainter& painter, qreal x, qreal y, qreal width, qreal weight = 1.6)
{
    painter.drawRoundedRect(QRectF(x, y, width, weight), weight / 2, weight / 2);
}

QImage draw(const Look& look)
{
    constexpr qreal ratio = 2;
    QImage image(int(TemplateThumbnails::Width * ratio), int(TemplateThumbnails::Height * ratio),
        QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that drawing is in points: 116 x 150 of them on 232 x 300
    // pixels.
    image.setDevicePixelRatio(ratio);
    // A new QImage starts with uninitialised pixels.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width, which keeps the whole 1-point outline inside the image.
    const QRectF page(0.5, 0.5, TemplateThumbnails::Width - 1, TemplateThumbnails::Height - 1);
    painter.setPen(QPen(QColor(0xc8, 0xc8, 0xcc), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(page);

    painter.setPen(Qt::NoPen);
    const QColor ink(0x9a, 0x9a, 0xa0);
    const QColor strong(0x5a, 0x5a, 0x60);
    const qreal left = 14;
    const qreal right = TemplateThumbnails::Width - 12;
    const qreal bottom = TemplateThumbnails::Height - 12;
    const qreal width = right - left;
    qreal y = 14;

    // Widths of successive lines as fractions, repeated: a ragged right edge.
    static const qreal ragged[] = { 1.0, 0.96, 0.99, 0.9, 0.97, 0.62, 1.0, 0.93, 0.98, 0.7 };
    int next = 0;
    // The counter runs on through the whole picture, so a second paragraph or column does not
    // repeat the first one's edge; after ten widths it starts over.
    const auto fraction = [&] { return ragged[next++ % int(std::size(ragged))]; };

    if (look.headerBlock) {
        painter.setBrush(ink);
        for (const qreal part : { 0.3, 0.34, 0.26 }) {
            bar(painter, left, y, width * part);
            y += look.lineGap;
        }
        y += 2;
    }

    switch (look.layout) {
    case Layout::Script:
    case Layout::Stage: {
        const bool stage = look.layout == Layout::Stage;
        // Tested once per block, not per line. A block takes 9 line gaps: at a gap of 5 that is 45
        // points, so blocks start at 14, 59 and 104, and the last speech line lies at 140 on the
        // 150-point page.
        while (y < bottom - 30) {
            painter.setBrush(strong);
            // Here `rule` draws no line; it makes the scene heading shorter and heavier.
            bar(painter, left, y, width * (look.rule ? 0.35 : 0.55), look.rule ? 2.2 : 1.6);
            y += look.lineGap * 1.6;
            painter.setBrush(ink);
            for (int line = 0; line < 2; ++line, y += look.lineGap)
                bar(painter, left, y, width * fraction());
            y += look.lineGap * 0.6;
            painter.setBrush(strong);
            // Starting at 40% with a width of 20% centres the cue.
            bar(painter, left + width * 0.4, y, width * 0.2);
            y += look.lineGap;
            painter.setBrush(ink);
            const qreal speechLeft = stage ? left : left + width * 0.2;
            const qreal speechWidth = stage ? width : width * 0.55;
            for (int line = 0; line < 3; ++line, y += look.lineGap)
                bar(painter, speechLeft, y, speechWidth * fraction());
            y += look.lineGap * 0.8;
        }
        break;
    }
    case Layout::Prose:
    case Layout::TwoColumns: {
        painter.setBrush(strong);
        const qreal titleWidth = width * 0.45;
        bar(painter, look.centredTitle ? left + (width - titleWidth) / 2 : left, y, titleWidth, 2.6);
        y += 7;
        if (look.rule) {
            painter.setBrush(ink);
            bar(painter, left, y, width, 0.6);
            y += 5;
        }
        y += 2;
        painter.setBrush(ink);
        const int columns = look.layout == Layout::TwoColumns ? 2 : 1;
        const qreal gutter = 6;
        // The text is 90 points wide (104 - 14): one column gets all of it, two get (90 - 6) / 2 =
        // 42 each.
        const qreal columnWidth = (width - gutter * (columns - 1)) / columns;
        const qreal top = y;
        for (int column = 0; column < columns; ++column) {
            const qreal x = left + column * (columnWidth + gutter);
            int inParagraph = 0;
            // Each column starts again at `top`. Paragraphs have five lines, the fifth cut to 55%
            // without using up a ragged width.
            for (y = top; y < bottom; y += look.lineGap) {
                const bool first = inParagraph == 0;
                const qreal indent = first && look.firstLineIndent ? 8 : 0;
                const bool last = inParagraph == 4;
                bar(painter, x + indent, y, (columnWidth - indent) * (last ? 0.55 : fraction()));
                inParagraph = last ? 0 : inParagraph + 1;
                // Paragraphs are set apart by an indent or by this extra space, not both. It adds
                // to the loop's own step: 5 + 3 = 8 points at a gap of 5.
                if (last && !look.firstLineIndent)
                    y += look.lineGap * 0.6;
            }
        }
        break;
    }
    case Layout::Plain:
        painter.setBrush(ink);
        for (; y < bottom; y += look.lineGap)
            bar(painter, left, y, width * fraction());
        break;
    }
    return image;
}

} // namespace

QStringList TemplateThumbnails::imageNames()
{
    QStringList names;
    // Copied on purpose, since replace() changes the string in place.
    for (QString name : PageMetrics::templateNames())
        names.append(name.replace(u' ', u'-'));
    return names;
}

QImage TemplateThumbnails::imageNamed(const QString& name)
{
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(name); found != cache.constEnd())
        return *found;
    // Needed because lookNamed() would give an unknown name the plain look. Null results are not
    // cached.
    if (!imageNames().contains(name))
        return {};
    const QImage image = draw(lookNamed(name));
    cache.insert(name, image);
    return image;
}

} // namespace tw
