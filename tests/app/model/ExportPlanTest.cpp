/*
 * Runs the naming rules for exports and prints through small tables of input and expected text.
 * The functions under test work on strings, URLs and numbers, so no window is opened and the paths
 * used need not exist.
 */
#include "app/model/ExportPlan.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ExportPlanTests {

// Only the last extension goes: Pilot.final.fountain becomes Pilot.final. A name without a dot
// stays whole, and a document without a URL is offered as Untitled.
TEST(ExportPlan, TheSavePanelOffersTheFileNameWithoutItsLastExtension)
{
    const struct {
        QUrl fileURL;
        QString expected;
    } cases[] = {
        { QUrl(), u"Untitled"_s },
        { QUrl::fromLocalFile(u"/scripts/Pilot.final.fountain"_s), u"Pilot.final"_s },
        { QUrl::fromLocalFile(u"/scripts/Notes"_s), u"Notes"_s },
        { QUrl::fromLocalFile(u"/scripts/My Draft.md"_s), u"My Draft"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportPlan::nameFieldValue(c.fileURL), c.expected) << c.fileURL.toString().toStdString();
}

TEST(ExportPlan, ThePlainTextExportFollowsTheMode)
{
    const struct {
        DocumentMode mode;
        QString extension;
        QString title;
    } cases[] = {
        { DocumentMode::fountain, u"fountain"_s, u"Fountain"_s },
        { DocumentMode::markdown, u"md"_s, u"Markdown"_s },
        { DocumentMode::plainText, u"txt"_s, u"Plain Text (.txt)"_s },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportPlan::plainTextExtension(c.mode), c.extension);
        EXPECT_EQ(ExportPlan::plainTextMenuTitle(c.mode), c.title);
    }
}

TEST(ExportPlan, EachPrintGetsATimeNamedFolderInsideThePreviews)
{
    const QString previews = u"/caches/Tarnwick-2/previews"_s;
    // The time is written with six decimals, so 1700000000.25 names the folder 1700000000.250000,
    // and the document's extension gives way to pdf. A print a quarter of a second later gets
    // another folder and cannot overwrite the first.
    const QString first = ExportPlan::printFilePath(previews, 1700000000.25, u"Pilot.fountain"_s);
    EXPECT_EQ(first, u"/caches/Tarnwick-2/previews/1700000000.250000/previews/Pilot.pdf"_s);
    EXPECT_NE(ExportPlan::printFilePath(previews, 1700000000.5, u"Pilot.fountain"_s), first);
    // A display name never leads the file out of its folder.
    for (const QString& name : { u"../../etc/x"_s, u".."_s, QString() }) {
        // cleanPath resolves each ".." before the comparison. Unresolved, a path that climbs out
        // would still begin with the expected folder and pass.
        const QString path = ExportPlan::printFilePath(previews, 1, name);
        EXPECT_TRUE(QDir::cleanPath(path).startsWith(previews + u"/1.000000/previews/"_s))
            << path.toStdString();
    }
    EXPECT_EQ(
        ExportPlan::printFilePath(previews, 1, QString()), previews + u"/1.000000/previews/Untitled.pdf"_s);
    // Without a previews folder there is no path at all, rather than one that starts at the root
    // of the disk.
    EXPECT_TRUE(ExportPlan::printFilePath(QString(), 1, u"x"_s).isEmpty());
}

} // namespace ExportPlanTests
