/*
 * Checks the widths, boneyard colouring and address masking of CommonTextFormatter on a host that
 * needs no real editor view. Styled ties the two together: it writes the user settings, gives the
 * formatter one distinct colour per role and attaches it to the host. The tests then compare what
 * the host's text holds with what the formatter keeps or computes for itself.
 */
#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/CommonTextFormatter.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

namespace {

const QColor text = QColor(Qt::black);
const QColor markup = QColor(Qt::gray);
const QColor section = QColor(Qt::blue);
const QColor notes = QColor(Qt::darkCyan);
const QColor synopsis = QColor(Qt::darkGreen);
const QColor highlightText = QColor(Qt::red);
const QColor highlightBackground = QColor(Qt::yellow);

// A common-mark-up formatter with recognisable colours, attached to `text` in the editor font.
struct Styled {
    explicit Styled(const QString& string, bool liveMargins = true, bool italicSynopses = false)
        : host(string, screenplayFont())
    {
        // Both settings live in the shared defaults and outlast this object, so each construction
        // writes them again and no value is carried over from an earlier test.
        UserDefaults::standard().set(Global::UserDefaults::liveMargins(), liveMargins);
        UserDefaults::standard().set(Global::UserDefaults::italicizeSynopses(), italicSynopses);
        formatter.setTextColor(text);
        formatter.setMarkupColor(markup);
        formatter.setSectionHeaderColor(section);
        formatter.setNotesColor(notes);
        formatter.setSynopsisColor(synopsis);
        formatter.setHighlightTextColor(highlightText);
        formatter.setHighlightBackgroundColor(highlightBackground);
        // Attached last, when the settings and colours are already in place.
        formatter.attachToTextView(&host);
    }

    qsizetype at(const QString& needle, qsizetype from = 0) const
    {
        return FormatterTestSupport::at(host, needle, from);
    }
    QColor color(qsizetype index) const { return colorAt(host, index); }

    // Declared before the formatter and so destroyed after it, which keeps the host alive for as
    // long as the formatter that was given its address.
    AttributedFormatterHost host;
    CommonTextFormatter formatter;
};

} // namespace

TEST(CommonTextFormatter, MetricsHangSixMarksAndASpaceInTheIndent)
{
    Styled styled(u"x"_s);
    // "###### " is seven letters of 7.2 points, "1234" four; both rounded up.
    EXPECT_EQ(styled.formatter.indentWidth(), 51);
    EXPECT_EQ(styled.formatter.tabWidth(), 29);
    EXPECT_EQ(styled.formatter.defaultParagraphStyle().defaultTabInterval(), 80);
}

TEST(CommonTextFormatter, BoneyardsAreColouredInThePrivateCopyOnly)
{
    Styled styled(u"Seen /* hidden\n\nacross */ seen"_s);
    styled.host.replaceCharacters(Range(0, 0), u"x"_s);
    const AttributedString& copy = styled.formatter.attributedString();
    EXPECT_FALSE(copy.attributesAt(styled.at(u"Seen"_s)).foregroundColor().has_value());
    // Found in the host's text but used on the private copy as well, which works because both hold
    // the same characters. The "x" put in front moves "hidden" from 8 to 9 in both.
    const qsizetype hidden = styled.at(u"hidden"_s);
    // The private copy holds the boneyard colour; the text itself keeps its own.
    styled.formatter.colorBoneyards(copy.string());
    EXPECT_EQ(copy.attributesAt(hidden).foregroundColor(), markup);
    EXPECT_EQ(copy.attributesAt(styled.at(u"across"_s)).foregroundColor(), markup);
    EXPECT_EQ(styled.color(hidden), text);
    // The attributes passed in carry the host's black, and the result must carry the mark-up
    // colour instead: this is how the private colour gets into drawing without being stored in the
    // text.
    EXPECT_EQ(
        styled.formatter.drawingAttributesAt(hidden, styled.host.attributesAt(hidden)).foregroundColor(),
        markup);
}

TEST(CommonTextFormatter, RemovingWebAddressesKeepsPositions)
{
    Styled styled(u"go to http://a.example.org/x_y, now"_s);
    const QString masked = styled.formatter.stringByRemovingURLsInString(styled.host.string());
    // Each character of the address becomes one "x", so a position in the masked string is valid
    // in the original: 6 characters before, 24 masked and 5 after make 35 in both. The comma after
    // the address is kept.
    ASSERT_EQ(masked.size(), styled.host.string().size());
    EXPECT_TRUE(masked.startsWith(u"go to xxxx"_s));
    EXPECT_TRUE(masked.endsWith(u"xxxx, now"_s));
    EXPECT_FALSE(masked.contains(u'_'));
}
