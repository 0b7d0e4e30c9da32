/*
 * Checks how one array of check-box states becomes a document's navigator flags, stored
 * preferences and a rebuild signal, and when the flags reach the file. Each test starts from an
 * array filled with true, clears one entry and passes the whole array to updateFilters, so a call
 * states every filter at once instead of a change to one. The first two tests look at documents in
 * memory, while the last takes a package through save, filter change, reload and second save.
 */
#include "sideboard/model/NavigatorFilterSettings.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorFilterSettingsTests {

using Filter = NavigatorFilterSettings::Filter;

TEST(NavigatorFilterSettingsTest, EachBoxWritesItsFlagAndItsPreference)
{
    struct Case {
        Filter filter;
        // A pointer to member lets the loop below clear and compare a different field for each
        // row.
        bool NavigationOptions::*flag;
        QString key;
    };
    const Case cases[] = {
        { Filter::sections, &NavigationOptions::sectionHeaders, u"ShowNavSections"_qs },
        { Filter::sceneHeaders, &NavigationOptions::sceneHeaders, u"ShowNavSceneHeaders"_qs },
        { Filter::synopses, &NavigationOptions::synopses, u"ShowNavSynopses"_qs },
        { Filter::notes, &NavigationOptions::notes, u"ShowNavNotes"_qs },
        { Filter::includedFiles, &NavigationOptions::includedFiles, u"ShowNavIncludedFiles"_qs },
        { Filter::images, &NavigationOptions::images, u"ShowNavImages"_qs },
        { Filter::links, &NavigationOptions::links, u"ShowNavLinks"_qs },
        { Filter::referenceLinks, &NavigationOptions::referenceLinks, u"ShowNavReferenceLinks"_qs },
    };
    for (const Case& c : cases) {
        const auto document = Document::make();
        std::array<bool, NavigatorFilterSettings::filterCount> states;
        states.fill(true);
        // The enum value is the index into the array; at() throws if a filter's value is not below
        // filterCount.
        states.at(size_t(c.filter)) = false;
        NavigatorFilterSettings::updateFilters(*document, states);

        // Relies on a default NavigationOptions having its flags on. Comparing the whole struct
        // also catches a state that lands in another filter's field.
        NavigationOptions expected;
        expected.*(c.flag) = false;
        EXPECT_EQ(document->navigatorFilters(), expected) << c.key.toStdString();
        EXPECT_FALSE(NavigatorFilterSettings::isOn(document->navigatorFilters(), c.filter));
        EXPECT_FALSE(UserDefaults::standard().boolForKey(c.key)) << c.key.toStdString();
        // The other seven keys must read true, so a pass also has to restore the key that the pass
        // before it cleared: in the notes pass, ShowNavSynopses goes from false back to true.
        for (const Case& other : cases) {
            if (other.filter != c.filter) {
                EXPECT_TRUE(UserDefaults::standard().boolForKey(other.key)) << other.key.toStdString();
            }
        }
    }
}

TEST(NavigatorFilterSettingsTest, EveryChangeRebuildsOnceAndLeavesTheDocumentUnedited)
{
    const auto document = Document::make();
    document->setMode(DocumentMode::markdown);
    QSignalSpy rebuilds(document.get(), &Document::navigatorItemsDidChangeChanged);
    std::array<bool, NavigatorFilterSettings::filterCount> states;
    states.fill(true);
    states.at(size_t(Filter::notes)) = false;
    NavigatorFilterSettings::updateFilters(*document, states);
    // The same states again: no flag differs this time, yet the call must still signal, hence two
    // signals.
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_EQ(rebuilds.size(), 2);
    // The boolean carries no meaning of its own. Two signals flip it from false to true and back,
    // so the count above is the proof of the rebuilds.
    EXPECT_FALSE(document->navigatorItemsDidChange());
    EXPECT_FALSE(document->isDocumentEdited());
    // The hidden scene-heading box still carries the document's flag.
    EXPECT_TRUE(document->navigatorFilters().sceneHeaders);
}

// A filter is a view choice: it marks nothing, even in a package, whose file keeps the flags.
// They reach the file with the next save made for another reason.
TEST(NavigatorFilterSettingsTest, AChangeMarksNothingAndTheNextSaveWritesTheFlags)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"filters.tarnwick"_qs);
    const QString type = DocumentTypes::tarnwick();
    const auto document = Document::make<TarnwickZipDocument>();
    document->setFileType(type);
    document->textStorage()->setString(u"INT. HOUSE - DAY\n"_qs);
    Error error;
    ASSERT_TRUE(document->saveToPath(file, type, DocumentBase::SaveOperation::SaveAs, &error))
        << error.localizedDescription.toStdString();
    // The first save gives a clean baseline and a file with synopses still on; without it the
    // checks below could not be pinned on the filter change.
    ASSERT_FALSE(document->isDocumentEdited());

    std::array<bool, NavigatorFilterSettings::filterCount> states;
    states.fill(true);
    states.at(size_t(Filter::synopses)) = false;
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_EQ(document->changeCount(), 0);
    EXPECT_FALSE(document->isDocumentEdited());
    // A separate document reads the file back, so its flag comes from disk and not from the open
    // document, which already holds false.
    const auto unsaved = Document::make<TarnwickZipDocument>();
    ASSERT_TRUE(unsaved->readFromPath(file, type, &error));
    EXPECT_TRUE(unsaved->navigatorFilters().synopses) << "nothing was written for the filter alone";

    document->textStorage()->setString(u"INT. HOUSE - NIGHT\n"_qs);
    // Records a real edit, so that the save has a cause other than the filter.
    document->updateChangeCount(DocumentBase::ChangeType::Done);
    ASSERT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
    const auto saved = Document::make<TarnwickZipDocument>();
    ASSERT_TRUE(saved->readFromPath(file, type, &error));
    EXPECT_FALSE(saved->navigatorFilters().synopses);
    // Notes stayed on, which shows that the saved file turns off the one filter and not the whole
    // set.
    EXPECT_TRUE(saved->navigatorFilters().notes);
}

} // namespace NavigatorFilterSettingsTests
