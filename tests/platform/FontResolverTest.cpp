/*
 * Checks which installed family a requested font name ends up with, and that this answer stays the
 * same across threads and while fonts are still loading. The expectations name concrete families,
 * so they hold only on a machine with those fonts installed. One table of requested and expected
 * families serves both the plain lookup and the threaded one. The FontSpec tests build on the same
 * lookup: a spec keeps the requested name and resolves it when a font is needed, which also
 * decides whether text is laid out without shaping.
 */
#include "platform/FontResolver.h"
#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <string>
#include <thread>
#include <vector>

using namespace tw;

namespace {

// What each family the documents and stylesheets name is drawn with here; an empty face: missing,
// a stylesheet moves on to its next choice.
struct FamilyCase {
    const char16_t* requested;
    const char16_t* installed;
};
const FamilyCase namedFamilies[] = {
    { u"Ledgerline Mono", u"Courier Prime" },
    { u"Courier", u"Nimbus Mono PS" },
    { u"Times New Roman", u"Liberation Serif" },
    { u"Times", u"Liberation Serif" },
    { u"Arial", u"Liberation Sans" },
    { u"Helvetica", u"Liberation Sans" },
    { u"Helvetica Neue", u"Liberation Sans" },
    { u"Courier New", u"Liberation Mono" },
    { u"Menlo", u"DejaVu Sans Mono" },
    { u"Lucida Grande", u"DejaVu Sans" },
    { u"SF UI Display", u"Inter" },
    { u"Tarnwick Sans", u"Inter" },
    { u"Lato", u"Lato" },
    { u"Avenir Next Condensed", u"Nimbus Sans Narrow" },
    // An installed family is used as it is.
    { u"DejaVu Serif", u"DejaVu Serif" },
    { u"Avenir Next", u"" },
    { u"Avenir", u"" },
    { u"Baskerville Regular", u"" },
    { u"Georgia", u"" },
    { u"Merriweather", u"" },
    { u"Optima", u"" },
    { u"SF UI Display ", u"" },
    { u"SF UI Display Heavy", u"" },
};

// fontconfig must really hand out the face, not a substitute of its own. Qt names a family that
// several foundries provide "Family [foundry]".
void expectDrawnWith(const QString& requested, const QString& installed)
{
    // QFontInfo reports the family really used for drawing, while QFont::family() would only
    // repeat what was asked for.
    const QString drawn = QFontInfo(FontResolver::font(requested, 12)).family();
    // Cuts the name at the first " [", so "Family [foundry]" becomes "Family"; a name without a
    // bracket stays whole.
    EXPECT_EQ(drawn.section(QStringLiteral(" ["), 0, 0), installed) << requested.toStdString();
}

} // namespace

TEST(FontResolverTest, RequestedFamiliesResolveToInstalledStandIns)
{
    for (const FamilyCase& c : namedFamilies) {
        const QString requested = QString::fromUtf16(c.requested);
        const QString installed = QString::fromUtf16(c.installed);
        EXPECT_EQ(FontResolver::resolveFamily(requested), installed) << requested.toStdString();
        EXPECT_EQ(FontResolver::familyExists(requested), !installed.isEmpty()) << requested.toStdString();
        // A missing family is drawn in the system font, so there is no installed face to compare
        // with.
        if (!installed.isEmpty())
            expectDrawnWith(requested, installed);
    }
}

TEST(FontResolverTest, FamilyWithoutFontOrStandInIsMissing)
{
    const QString missing = QStringLiteral("Nonexistent Family Xyz");
    EXPECT_TRUE(FontResolver::resolveFamily(missing).isEmpty());
    EXPECT_FALSE(FontResolver::familyExists(missing));
    EXPECT_FALSE(FontResolver::familyExists(QString()));

    EXPECT_EQ(FontResolver::firstExisting(
                  { missing, QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier") }),
        QStringLiteral("Ledgerline Mono"));
    EXPECT_TRUE(FontResolver::firstExisting({ missing }).isEmpty());

    // A missing family is drawn in the system font rather than whatever fontconfig would pick.
    const QFont fallback = FontResolver::font(missing, 14);
    EXPECT_EQ(fallback.family(), FontResolver::systemFont(14).family());
    EXPECT_DOUBLE_EQ(fallback.pointSizeF(), 14);
}

TEST(FontResolverTest, FontsAreSetUpForPrintMetrics)
{
    const QFont font = FontResolver::font(QStringLiteral("Ledgerline Mono"), 12);
    EXPECT_EQ(font.family(), QStringLiteral("Courier Prime"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12);
    // Without hinting, glyph widths are not fitted to the pixel grid, so they scale evenly between
    // screen and print.
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_EQ(FontResolver::systemFont(13).family(), QStringLiteral("Inter"));
}

TEST(FontResolverTest, ResolvesConsistentlyFromManyThreads)
{
    // Without this the threads might only read back answers that earlier tests had left in the
    // cache.
    FontResolver::clearCache();
    const QStringList names { QStringLiteral("Ledgerline Mono"), QStringLiteral("Helvetica"),
        QStringLiteral("Nonexistent Family Xyz"), QStringLiteral("Lato") };
    // Sized before the threads start, so the vector never reallocates and each thread writes only
    // to its own element without a lock.
    std::vector<QStringList> results(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                QStringList answers;
                for (const QString& name : names)
                    answers.append(FontResolver::resolveFamily(name));
                // Overwritten in every round, so the comparison below sees the answers of the last
                // one.
                results[t] = answers;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The empty entry stands for the family that is missing: that answer, too, has to be the same
    // in all threads.
    const QStringList expected { QStringLiteral("Courier Prime"), QStringLiteral("Liberation Sans"),
        QString(), QStringLiteral("Lato") };
    for (const QStringList& answers : results)
        EXPECT_EQ(answers, expected);
}

TEST(FontSpecTest, KeepsRequestedFamilyAndResolvesWhenDrawn)
{
    const FontSpec spec
        = FontSpec::firstExisting({ QStringLiteral("Nonexistent Family Xyz"),
                                      QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier") },
            12);
    EXPECT_EQ(spec, FontSpec(QStringLiteral("Ledgerline Mono"), 12));
    EXPECT_EQ(spec.resolvedFamily(), QStringLiteral("Courier Prime"));
    EXPECT_TRUE(spec.exists());

    // When none of the names exists the result is the system font at the given size, not an
    // invalid spec.
    const FontSpec none = FontSpec::firstExisting({ QStringLiteral("Nonexistent Family Xyz") }, 14);
    EXPECT_TRUE(none.isSystemFont());
    EXPECT_EQ(none, FontSpec::systemFont(14));
    EXPECT_EQ(none.toQFont().family(), QStringLiteral("Inter"));

    const FontSpec boldItalic = spec.withTraits(FontSpec::Bold | FontSpec::Italic);
    EXPECT_EQ(boldItalic.traits(), unsigned(FontSpec::Bold | FontSpec::Italic));
    const QFont font = boldItalic.toQFont();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    // The bold italic face must come from the same family, not from another one that happens to
    // have the style.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Courier Prime"));
    // Taking both traits away again gives a spec equal to the one it started from, so no trace of
    // the change takes part in the comparison.
    EXPECT_EQ(boldItalic.withTraits(FontSpec::Unbold | FontSpec::Unitalic), spec);
    EXPECT_NE(spec, spec.withPointSize(13));
}

// Monospaced faces are laid out without shaping, so a wrong answer moves glyphs in every PDF of
// their stylesheets. The answer comes from the face's metrics tables and must agree with what a
// layout measures.
TEST(FontSpecTest, KnowsWhichStandInsAreMonospaced)
{
    const struct {
        const char16_t* family;
        bool monospaced;
    } cases[] = {
        { u"Ledgerline Mono", true },
        { u"Courier", true },
        { u"Courier New", true },
        { u"Menlo", true },
        { u"Times New Roman", false },
        { u"Helvetica", false },
        { u"Lucida Grande", false },
        { u"SF UI Display", false },
        { u"Lato", false },
    };
    for (const auto& c : cases) {
        // Regular, bold and bold italic are separate faces with their own metrics, so one of them
        // could differ from the others.
        for (const unsigned traits :
            { 0u, unsigned(FontSpec::Bold), unsigned(FontSpec::Bold | FontSpec::Italic) }) {
            const FontSpec spec = FontSpec(QString::fromUtf16(c.family), 12).withTraits(traits);
            SCOPED_TRACE(QString::fromUtf16(c.family).toStdString() + " traits " + std::to_string(traits));
            EXPECT_EQ(spec.isMonospaced(), c.monospaced);
            // Measured at 100 points, where a difference between advances is large and easy to
            // tell from rounding.
            const QFontMetricsF metrics(spec.withPointSize(100).toQFont());
            const qreal width = metrics.horizontalAdvance(u'i');
            // A narrow letter, a wide one and the full stop have the same advance only in a
            // monospaced face.
            EXPECT_EQ(metrics.horizontalAdvance(u'W') == width && metrics.horizontalAdvance(u'.') == width,
                c.monospaced);
            const QFont laidOut = spec.withoutShapingIfMonospaced(spec.toQFont());
            // The strategy is a set of flags, so only this bit is tested; proportional fonts must
            // not get it, as they need shaping for kerning.
            EXPECT_EQ((laidOut.styleStrategy() & QFont::PreferNoShaping) != 0, c.monospaced);
        }
    }
}

// Every widget that draws a FontSpec takes this font: whole pixels for points, and the editor's
// unshaped layout for monospaced faces.
TEST(FontSpecTest, ScreenFontIsInWholePixelsAndUnshapedWhenMonospaced)
{
    // Sizes go to the nearest pixel: 11.5 gives 12 and 10.4 gives 10. 0.3 would round to 0, which
    // QFont does not accept as a pixel size, so the result is held at 1.
    const struct {
        FontSpec spec;
        int pixelSize;
        bool unshaped;
    } cases[] = {
        { FontSpec(QStringLiteral("Courier"), 12), 12, true },
        { FontSpec(QStringLiteral("Helvetica"), 11.5, true), 12, false },
        { FontSpec(QStringLiteral("Ledgerline Mono"), 10.4, false, true), 10, true },
        { FontSpec::systemFont(0.3), 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.family().toStdString() + " " + std::to_string(c.spec.pointSize()));
        const QFont screen = c.spec.screenFont();
        EXPECT_EQ(screen.pixelSize(), c.pixelSize);
        EXPECT_EQ(screen.bold(), c.spec.isBold());
        EXPECT_EQ(screen.italic(), c.spec.isItalic());
        EXPECT_EQ((screen.styleStrategy() & QFont::PreferNoShaping) != 0, c.unshaped);
    }
}

// Every family the stylesheets ask for resolves to the same face when a program has started the
// installed fonts loading on a spare thread at start-up (as the command-line tools do) and its
// build resolves while that load is still running.
TEST(FontResolverTest, StylesheetFamiliesResolveAlikeWhileFontsLoadOnASpareThread)
{
    const auto& cases = namedFamilies;
    FontResolver::clearCache();
    // Not joined until the builds have been started, so that their lookups can overlap with the
    // loading.
    std::thread loader(&FontResolver::loadInstalledFamilies);
    std::vector<QStringList> answers(4);
    std::vector<std::thread> builds;
    // Each thread fills its own list. The references stay valid because the vector keeps its size
    // until the threads are joined.
    for (QStringList& found : answers) {
        builds.emplace_back([&cases, &found] {
            for (const FamilyCase& c : cases)
                found.append(FontResolver::resolveFamily(QString::fromUtf16(c.requested)));
        });
    }
    loader.join();
    for (std::thread& build : builds)
        build.join();
    for (const QStringList& found : answers) {
        // Stops here on a short list, as the loop below uses the same index for the table and the
        // answers.
        ASSERT_EQ(found.size(), qsizetype(std::size(cases)));
        for (qsizetype i = 0; i < found.size(); ++i)
            EXPECT_EQ(found.at(i), QString::fromUtf16(cases[i].installed))
                << QString::fromUtf16(cases[i].requested).toStdString();
    }
    // Drawing is checked only after all threads have ended, to see that the fonts loaded this way
    // really are the ones used.
    for (const FamilyCase& c : cases) {
        if (c.installed[0] != u'\0')
            expectDrawnWith(QString::fromUtf16(c.requested), QString::fromUtf16(c.installed));
    }
}
