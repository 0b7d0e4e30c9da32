/*
 * Pins the text of the notification names and the way they are handed out. A table pairs each
 * accessor function with the suffix its name must have; the first test joins the suffix to a
 * shared domain and compares, then repeats a few irregular names as full literals. The second test
 * calls one accessor from eight threads and compares addresses.
 */
#include "common/NotificationNames.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

using namespace tw;

namespace {

const QString Domain = QStringLiteral("com.fernvaleworks.tarnwickapp2.notification");

// The accessor is kept as a function pointer, so a name is fetched when a test calls it and not
// while the table is set up. The suffix includes its leading dot.
struct NameCase {
    const QString& (*name)();
    const char* suffix;
};

// Typed from the table of names, not from the code.
const NameCase Names[] = {
    { NotificationName::documentDidPaginate, ".documentDidPaginate" },
    { NotificationName::documentTextDidChange, ".documentTextDidChange" },
    { NotificationName::autocompleteFinished, ".autoCompleteDidFinish" },
    { NotificationName::updateAutocompletionList, ".updateAutocompletionList" },
    { NotificationName::forceDocumentReload, ".forceDocumentReload" },
    { NotificationName::editorFontDidChange, ".editorFontDidChange" },
    { NotificationName::editorPreferencesDidChange, ".editorPreferencesDidChange" },
    { NotificationName::flashTextRangeInEditor, ".flashTextRangeInEditor" },
    { NotificationName::textViewTextDidChange, ".textViewTextDidChange" },
    { NotificationName::updateSidebar, ".updateSidebar" },
    { NotificationName::updateEditor, ".updateEditor" },
    { NotificationName::activateEditorButton, ".activateEditorButton" },
    { NotificationName::switchToEditor, ".switchToEditor" },
    { NotificationName::advanceSideboardTab, ".advanceSideboardTab" },
    { NotificationName::retractSideboardTab, ".retractSideboardTab" },
    { NotificationName::activatePreviewButton, ".activatePreviewButton" },
    { NotificationName::switchToPreview, ".switchToPreview" },
    { NotificationName::shouldUpdateLiveMargins, ".shouldUpdateLiveMargins" },
    { NotificationName::updateTypewriterMode, ".updateTypewriterMode" },
    { NotificationName::adjustTextViewUp, ".adjustTextViewUp" },
    { NotificationName::adjustTextViewDown, ".adjustTextViewDown" },
    { NotificationName::openSidebar, ".openSidebar" },
    { NotificationName::restoreDefaults, ".restore Defaults" },
    { NotificationName::updatePDFPreview, ".update PDF Preview" },
    { NotificationName::resetPagination, ".resetPaginationNotification" },
    { NotificationName::updateTouchBars, ".updateTouchBars" },
    { NotificationName::documentModeDidChange, ".documentModeDidChange" },
    { NotificationName::documentThemeDidChange, ".documentThemeDidChange" },
    { NotificationName::magnificationDidChange, ".magnificationDidChange" },
    { NotificationName::printInfoDidChange, ".printInfoDidChange" },
};

} // namespace

TEST(NotificationNamesTest, EveryNameIsTheDomainFollowedByItsSuffix)
{
    // A new name needs a row in the table and a new count both here and at the check of the
    // distinct names.
    ASSERT_EQ(std::size(Names), 30u);
    QSet<QString> distinct;
    for (const NameCase& entry : Names) {
        const QString& name = entry.name();
        EXPECT_EQ(name, Domain + QString::fromLatin1(entry.suffix));
        // This adds the dot to what the comparison above proves: a suffix typed without it,
        // matching a name without it, would pass there and fail here.
        EXPECT_TRUE(name.startsWith(Domain + u'.')) << name.toStdString();
        distinct.insert(name);
    }
    // Two accessors returning the same text would shrink the set below 30.
    EXPECT_EQ(distinct.size(), 30);

    // These literals use neither Domain nor the table, so a slip there cannot hide a changed name.
    // The spaces and the capitals are part of the text.
    EXPECT_EQ(NotificationName::updatePDFPreview(),
        QStringLiteral("com.fernvaleworks.tarnwickapp2.notification.update PDF Preview"));
    EXPECT_EQ(NotificationName::restoreDefaults(),
        QStringLiteral("com.fernvaleworks.tarnwickapp2.notification.restore Defaults"));
    EXPECT_TRUE(NotificationName::resetPagination().endsWith(QStringLiteral(".resetPaginationNotification")));
    EXPECT_TRUE(NotificationName::autocompleteFinished().endsWith(QStringLiteral(".autoCompleteDidFinish")));
}

TEST(NotificationNamesTest, ConcurrentFirstUseBuildsOneName)
{
    // The slots exist before the threads start, so the vector never reallocates and each thread
    // writes only its own element.
    std::vector<const QString*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = &NotificationName::printInfoDidChange(); });
    // Joining makes the writes visible to the loop below; destroying a thread that is still
    // joinable would end the process.
    for (auto& thread : threads)
        thread.join();
    // Pointers are compared, not texts: two separate copies with equal text would fail.
    for (const QString* name : seen)
        EXPECT_EQ(name, seen.front());
}
