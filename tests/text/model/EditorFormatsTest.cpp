#include "text/model/EditorFormats.h"

#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QTextLayout>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorFormatsTests {

// The glyphs and their places on one line of `text`, laid out in `font`.
QList<std::pair<quint32, QPointF>> placedGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(100000);
    layout.endLayout();
    QList<std::pair<quint32, QPointF>> placed;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            placed.append({ indexes[i], positions[i] });
    }
    return placed;
}

TEST(EditorFormats, MonospacedFontsAreLaidOutWithoutShapingAndLookTheSame)
{
    struct Case {
        QString family;
        bool monospaced;
    };
    const QList<Case> cases = {
        { u"Courier Prime"_s, true },
        { u"Nimbus Mono PS"_s, true },
        { u"Liberation Serif"_s, false },
    };
    const QString text = u"INT. LIGHTHOUSE - NIGHT. \"Office,\" she said, (quietly) -- fine... AVATAR 1:30"_s;
    for (const Case& test : cases) {
        const QFont screen = EditorFormats::screenFont(FontSpec(test.family, 12));
        EXPECT_EQ(bool(screen.styleStrategy() & QFont::PreferNoShaping), test.monospaced)
            << test.family.toStdString();
        if (!test.monospaced)
            continue;
        // The glyphs and their places are those the shaping engine gives.
        QFont shaped = screen;
        shaped.setStyleStrategy(QFont::StyleStrategy(screen.styleStrategy() & ~QFont::PreferNoShaping));
        EXPECT_EQ(placedGlyphs(text, screen), placedGlyphs(text, shaped)) << test.family.toStdString();
    }
}

} // namespace EditorFormatsTests
