#include "sideboard/model/NavigatorFilterSettings.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TarnwickBundleDocument.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorFilterSettingsTests {

using Filter = NavigatorFilterSettings::Filter;

TEST(NavigatorFilterSettingsTest, EachBoxWritesItsFlagAndItsPreference)
{
    struct Case {
        Filter filter;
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
        states.at(size_t(c.filter)) = false;
        NavigatorFilterSettings::updateFilters(*document, states);

        NavigationOptions expected;
        expected.*(c.flag) = false;
        EXPECT_EQ(document->navigatorFilters(), expected) << c.key.toStdString();
        EXPECT_FALSE(NavigatorFilterSettings::isOn(document->navigatorFilters(), c.filter));
        EXPECT_FALSE(UserDefaults::standard().boolForKey(c.key)) << c.key.toStdString();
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
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_EQ(rebuilds.size(), 2);
    EXPECT_FALSE(document->navigatorItemsDidChange());
    EXPECT_FALSE(document->isDocumentEdited());
    // The hidden scene-heading box still carries the document's flag.
    EXPECT_TRUE(document->navigatorFilters().sceneHeaders);
}

// A file of the application's own format keeps the filters: a change of them is an edit of it,
// the same states again are none.
TEST(NavigatorFilterSettingsTest, AChangeMarksAFileThatKeepsTheFiltersEdited)
{
    const auto document = Document::make<TarnwickBundleDocument>();
    document->setFilePath(u"/tmp/filters.tarnwick"_qs);
    std::array<bool, NavigatorFilterSettings::filterCount> states;
    states.fill(true);
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_FALSE(document->isDocumentEdited()) << "the filters it had";
    states.at(size_t(Filter::synopses)) = false;
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_EQ(document->changeCount(), 1);
    NavigatorFilterSettings::updateFilters(*document, states);
    EXPECT_EQ(document->changeCount(), 1);
}

} // namespace NavigatorFilterSettingsTests
