/*
 * Exercises the template chooser's model without a view: the outline of formats and stylesheets,
 * how rows are marked and named, and what a choice does to a document, to the stored preferences
 * and to observers. A test takes rows from the data source or makes one by hand, passes them to
 * the model, then compares the model, the document and the stored values. The preferences live in
 * the shared standard store, so the fixture clears the keys involved around each test. Counters
 * and signal spies are created after the preparing calls and before the choice, so that they count
 * only what the choice causes.
 */
#include "window/model/TemplateChooserModel.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "documents/MarkdownDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/NotificationCounter.h"
#include "window/model/FormatsDataSource.h"
#include "window/model/TemplatesDataSource.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tw;

namespace TemplateChooserModelTests {

namespace {

// One string serves as row title, as the document's stylesheet name and as the stored preference.
const QString stagePlay = QStringLiteral("Stage Play");

// Every preference a choice writes, cleared before and after each test.
QStringList touchedKeys()
{
    // A font key is "CustomFonts" followed directly by the stylesheet name, its space kept, as in
    // "CustomFontsGraphic Novel". A test that stores fonts for a further stylesheet needs its key
    // added here, or the value stays behind for later tests.
    return { Global::UserDefaults::activeFileType(), Global::UserDefaults::activeStylesheet(),
        Global::UserDefaults::lastUsedDocumentMode(), QStringLiteral("CustomFontsScreenplay"),
        QStringLiteral("CustomFontsManuscript"), QStringLiteral("CustomFontsGraphic Novel"),
        QStringLiteral("CustomFontsNovel") };
}

class TemplateChooserModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered values are fallbacks behind the stored ones, so removing a key below uncovers
        // its registered value. The font options test reads such fallbacks and depends on this
        // call.
        UserDefaultsHandler::registerDefaults();
        for (const QString& key : touchedKeys())
            UserDefaults::standard().removeObject(key);
    }
    void TearDown() override
    {
        // SetUp protects only the tests of this fixture; clearing again here keeps the last choice
        // from reaching other suites in the same process.
        for (const QString& key : touchedKeys())
            UserDefaults::standard().removeObject(key);
    }

    using Counter = TestSupport::NotificationCounter;

    // Makes a template row that belongs to no tree. Choosing it works by type and title, so the
    // row number stays 0 even for "Novel", which sits at row 2 in the outline.
    static std::shared_ptr<OutlineItem> templateItem(const QString& title)
    {
        return std::make_shared<OutlineItem>(OutlineItemType::Template, title, 0);
    }
};

// Flattens the outline to one string per row, so that a whole tree can be compared at once:
// "Template Novel 2 32" is type, title, row number and height. The first arg call fills %1 and %2
// together, and the next two each fill the lowest marker left, so their order decides which number
// lands where.
QStringList describe(const DataSource& source)
{
    QStringList lines;
    for (const std::shared_ptr<OutlineItem>& item : source.rows())
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(outlineItemTypeRawValue(item->type()), item->title())
                         .arg(item->row())
                         .arg(TemplateChooserModel::rowHeight(*item)));
    return lines;
}

} // namespace

// A new source has a root but no children until fetchItems runs. Afterwards rows() gives each
// format followed by its own stylesheets, without the root: 3 formats and 4 + 9 + 1 stylesheets
// make 17 rows.
TEST_F(TemplateChooserModelTest, OutlineIsEmptyUntilFetchedThenHoldsThreeFormatsAndFourteenStylesheets)
{
    TemplatesDataSource source;
    // A null item stands for the invisible root, here and in child().
    EXPECT_EQ(source.numberOfChildrenOfItem(nullptr), 0);
    EXPECT_TRUE(source.rows().isEmpty());
    EXPECT_EQ(source.rootItem()->type(), OutlineItemType::Root);
    EXPECT_EQ(source.rootItem()->title(), u"Root");
    EXPECT_TRUE(FormatsDataSource().rows().isEmpty());

    source.fetchItems();
    // Template numbers restart at 0 under each format. The format rows themselves all carry 0,
    // although they are the root's first, second and third child, so a format can't be located by
    // its row number.
    const QStringList expected {
        QStringLiteral("Format Fountain 0 24"),
        QStringLiteral("Template Screenplay 0 32"),
        QStringLiteral("Template Stage Play 1 32"),
        QStringLiteral("Template Multi-Cam 2 32"),
        QStringLiteral("Template Graphic Novel 3 32"),
        QStringLiteral("Format Markdown 0 24"),
        QStringLiteral("Template Modern Standard 0 32"),
        QStringLiteral("Template MLA Report 1 32"),
        QStringLiteral("Template Novel 2 32"),
        QStringLiteral("Template Guidebook 3 32"),
        QStringLiteral("Template Manuscript 4 32"),
        QStringLiteral("Template Treatment 5 32"),
        QStringLiteral("Template Article 6 32"),
        QStringLiteral("Template Journal 7 32"),
        QStringLiteral("Template Bulletin 8 32"),
        QStringLiteral("Format Unformatted 0 24"),
        QStringLiteral("Template Plain Text 0 32"),
    };
    EXPECT_EQ(describe(source), expected);
    EXPECT_EQ(source.numberOfChildrenOfItem(nullptr), 3);

    // A second fetch builds a new tree rather than adding to the old one.
    const std::shared_ptr<OutlineItem> oldRoot = source.rootItem();
    source.fetchItems();
    // Holding oldRoot keeps the first tree alive, so the new root can't be given the same address
    // and compare equal by accident.
    EXPECT_NE(source.rootItem(), oldRoot);
    EXPECT_EQ(describe(source), expected);
}

TEST_F(TemplateChooserModelTest, ChildLookupAndExpandability)
{
    TemplatesDataSource source;
    source.fetchItems();
    const std::shared_ptr<OutlineItem> fountain = source.child(0, nullptr);
    // Stops the test here on null, since the following lines dereference the pointer.
    ASSERT_TRUE(fountain);
    EXPECT_EQ(fountain->title(), u"Fountain");
    EXPECT_EQ(source.objectValue(fountain), fountain);
    EXPECT_EQ(source.numberOfChildrenOfItem(fountain.get()), 4);
    EXPECT_EQ(source.child(3, fountain)->title(), u"Graphic Novel");

    // Past the end (and before the start) an item answers with itself.
    EXPECT_EQ(source.child(4, fountain), fountain);
    EXPECT_EQ(source.child(99, fountain), fountain);
    EXPECT_EQ(source.child(-1, fountain), fountain);
    const std::shared_ptr<OutlineItem> leaf = source.child(0, fountain);
    // A leaf has no children, so index 0 is already past its end.
    EXPECT_EQ(source.child(0, leaf), leaf);
    // The invisible root has no "itself" to give.
    EXPECT_EQ(source.child(3, nullptr), nullptr);

    EXPECT_TRUE(source.isItemExpandable(fountain.get()));
    EXPECT_FALSE(source.isItemExpandable(leaf.get()));
    // Null means the root when children are counted or looked up, but here it is simply not
    // expandable, even though the root has three children.
    EXPECT_FALSE(source.isItemExpandable(nullptr));
}

// The lookup is static and needs no fetched outline. It goes by the format's shown title and
// respects case: "Unformatted" finds its list, while "Raw", the file type stored for the same
// choice, and "fountain" find an empty one.
TEST_F(TemplateChooserModelTest, TemplatesForFormat)
{
    EXPECT_EQ(TemplatesDataSource::templatesForFormat(QStringLiteral("Unformatted")),
        QStringList { QStringLiteral("Plain Text") });
    EXPECT_EQ(TemplatesDataSource::templatesForFormat(QStringLiteral("Fountain")).size(), 4);
    EXPECT_EQ(TemplatesDataSource::templatesForFormat(QStringLiteral("Markdown")).size(), 9);
    for (const QString& other : { QStringLiteral("Raw"), QStringLiteral("fountain"), QString() })
        EXPECT_TRUE(TemplatesDataSource::templatesForFormat(other).isEmpty()) << other.toStdString();
}

TEST_F(TemplateChooserModelTest, RowsAreMarkedAndNamedByKind)
{
    TemplateChooserModel model;
    model.setCurrentTemplate(QStringLiteral("Multi-Cam"));
    model.dataSource().fetchItems();
    // Any colour but white would do; it must differ from the active rows' white for the two
    // branches below to tell them apart.
    const QColor label(0x33, 0x33, 0x33);
    QStringList active;
    for (const std::shared_ptr<OutlineItem>& item : model.dataSource().rows()) {
        // Every row starts out active, so prepareItem has to clear the flag on rows that don't
        // match and not merely set it on the one that does.
        item->setActive(true);
        model.prepareItem(*item, label);
        if (item->isActive()) {
            active.append(item->title());
            EXPECT_EQ(item->color(), QColor(Qt::white));
        } else {
            EXPECT_EQ(item->color(), label);
        }
    }
    EXPECT_EQ(active, QStringList { QStringLiteral("Multi-Cam") });

    // A format row never shows as active, even when it shares the current name.
    model.setCurrentTemplate(QStringLiteral("Fountain"));
    OutlineItem format(OutlineItemType::Format, QStringLiteral("Fountain"), 0);
    model.prepareItem(format, label);
    EXPECT_FALSE(format.isActive());
    EXPECT_EQ(TemplateChooserModel::cellIdentifier(format), u"HeaderCell");
    EXPECT_EQ(TemplateChooserModel::headerText(format), u"FOUNTAIN");
    EXPECT_EQ(TemplateChooserModel::cellIdentifier(*templateItem(stagePlay)), u"TemplateCell");
}

// Thumbnail, summary and font rows are all derived from the current stylesheet name alone; no
// document is involved. An unknown name is accepted as current but yields neither thumbnail nor
// summary.
TEST_F(TemplateChooserModelTest, ThumbnailSummaryAndFontRowsFollowTheCurrentStylesheet)
{
    struct Case {
        const char* stylesheet;
        const char* thumbnail; // nullptr: none
        bool optionsShown;
        // Empty where no font rows are shown at all; false means that body fonts are offered
        // without heading fonts, as for Screenplay.
        std::optional<bool> headersShown;
    };
    // Thumbnail names replace spaces with hyphens, as in "Stage-Play", but some stylesheets have a
    // name of their own: "Modern Standard" gives "Modern", "MLA Report" gives "MLA", and both
    // "Plain Text" and "Essay" give "Raw".
    const Case cases[] = {
        { "Screenplay", "Screenplay", true, false },
        { "Stage Play", "Stage-Play", false, std::nullopt },
        { "Manuscript", "Manuscript", true, true },
        { "Graphic Novel", "Graphic-Novel", true, true },
        { "Manuscript (Times)", "Manuscript-(Times)", false, std::nullopt },
        { "Plain Text", "Raw", false, std::nullopt },
        { "Essay", "Raw", false, std::nullopt },
        { "Modern Standard", "Modern", false, std::nullopt },
        { "MLA Report", "MLA", false, std::nullopt },
        { "Novel", "Novel", false, std::nullopt },
        { "Not a stylesheet", nullptr, false, std::nullopt },
    };
    TemplateChooserModel model;
    QSignalSpy changes(&model, &TemplateChooserModel::currentTemplateChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stylesheet);
        model.setCurrentTemplate(QString::fromUtf8(c.stylesheet));
        if (c.thumbnail) {
            EXPECT_EQ(model.thumbnailName(), QString::fromUtf8(c.thumbnail));
            // The summary is dereferenced on the next line, so an empty one must end the test
            // here.
            ASSERT_TRUE(model.summary());
            EXPECT_FALSE(model.summary()->isEmpty());
        } else {
            EXPECT_EQ(model.thumbnailName(), std::nullopt);
            EXPECT_EQ(model.summary(), std::nullopt);
        }
        EXPECT_EQ(model.fontRows().optionsShown, c.optionsShown);
        EXPECT_EQ(model.fontRows().headersShown, c.headersShown);
    }
    // The first case sets "Screenplay", which a new model already holds, and it is counted too:
    // the signal also comes when the name stays the same.
    EXPECT_EQ(changes.count(), std::size(cases));
    model.setCurrentTemplate(QStringLiteral("Screenplay"));
    EXPECT_EQ(model.summary(), u"The industry standard format for feature films.");
}

TEST_F(TemplateChooserModelTest, AppearanceTakesTheDocumentsStylesheetAndFormat)
{
    TemplateChooserModel model;
    EXPECT_EQ(model.currentTemplate(), u"Screenplay");
    EXPECT_EQ(model.currentFileType(), u"Fountain");
    // Without a document the outline is still fetched, and the current stylesheet is left as it
    // was.
    model.prepareForAppearance(nullptr);
    EXPECT_EQ(model.dataSource().rows().size(), 17);
    EXPECT_EQ(model.currentTemplate(), u"Screenplay");

    const std::unique_ptr<Document> document = Document::make();
    const std::pair<TemplateType, const char*> cases[] = {
        { TemplateType::Novel, "Markdown" },
        { TemplateType::ManuscriptTimes, "Unformatted" },
        { TemplateType::MultiCam, "Fountain" },
    };
    // One document and one model serve all cases, so each appearance has to replace what the
    // previous one left. The format text follows the stylesheet, as no file type is set here;
    // ManuscriptTimes shows "Unformatted", unlike "Manuscript", which the outline lists under
    // Markdown.
    for (const auto& [type, format] : cases) {
        document->setTemplateType(type);
        model.prepareForAppearance(document.get());
        EXPECT_EQ(model.currentTemplate(), templateTypeRawValue(type));
        EXPECT_EQ(model.currentFileType(), QString::fromUtf8(format));
    }
}

TEST_F(TemplateChooserModelTest, StagePlayOnAMarkdownDocumentMakesItFountain)
{
    const std::unique_ptr<Document> document = Document::make<MarkdownDocument>();
    document->setFileType(QStringLiteral("Markdown"));
    ASSERT_EQ(document->mode(), DocumentMode::markdown);
    // A choice toggles this flag rather than setting it to true, so the old value is needed to see
    // a change.
    const bool navigatorFlag = document->navigatorItemsDidChange();

    TemplateChooserModel model;
    QList<DocumentMode> menuUpdates;
    model.setMenuModeUpdate([&](DocumentMode mode) { menuUpdates.append(mode); });
    model.prepareForAppearance(document.get());
    EXPECT_EQ(model.currentTemplate(), u"Modern Standard");

    Counter modeNotifications(NotificationName::documentModeDidChange(), document.get());
    Counter resets(NotificationName::resetPagination(), nullptr);
    QSignalSpy modeSignals(document.get(), &Document::modeChanged);
    QSignalSpy stylesheetSignals(document.get(), &Document::stylesheetNameChanged);
    QSignalSpy rebuilds(document.get(), &Document::rebuildRequested);
    QSignalSpy builds(document.get(), &Document::buildQueued);

    // This call is more than a question: for a template row it applies the choice to the document,
    // the model and the preferences before it answers.
    EXPECT_TRUE(model.shouldSelectItem(*templateItem(stagePlay), document.get()));

    EXPECT_EQ(document->templateType(), TemplateType::Stageplay);
    EXPECT_EQ(document->stylesheetName(), stagePlay);
    // Only the presence of the signal is required here, while the mode changes below are counted
    // exactly.
    EXPECT_GE(stylesheetSignals.count(), 1);
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_EQ(document->fileType(), u"Fountain");
    EXPECT_EQ(model.currentTemplate(), stagePlay);
    EXPECT_EQ(model.currentFileType(), u"Fountain");
    EXPECT_EQ(document->navigatorItemsDidChange(), !navigatorFlag);

    const UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(Global::UserDefaults::activeFileType()), u"Fountain");
    EXPECT_EQ(defaults.stringForKey(Global::UserDefaults::activeStylesheet()), stagePlay);
    EXPECT_EQ(defaults.stringForKey(Global::UserDefaults::lastUsedDocumentMode()), u"Fountain");

    // The stylesheet and then the file type each store the mode: two mode changes, with the
    // same mode, and one menu update.
    EXPECT_EQ(modeNotifications.count, 2);
    EXPECT_EQ(modeSignals.count(), 2);
    EXPECT_EQ(menuUpdates, QList<DocumentMode> { DocumentMode::fountain });
    // A choice of stylesheet posts no pagination reset; storing fonts does.
    EXPECT_EQ(resets.count, 0);
    EXPECT_FALSE(model.fontRows().optionsShown);

    // The PDF is rebuilt 0.1 s later, by the document's own timer.
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_TRUE(document->isBuildPending());
    ASSERT_NE(document->progress(), nullptr);
    EXPECT_EQ(document->progress()->totalUnitCount(), 1);
    // The wait runs the event loop, which the document's timer needs, and succeeds only if the
    // signal arrives during it. It returns as soon as that happens; 2000 ms is just the limit for
    // a slow machine.
    EXPECT_TRUE(builds.wait(2000));
    EXPECT_EQ(builds.count(), 1);
}

TEST_F(TemplateChooserModelTest, FileTypeRulesOfAChoice)
{
    struct Case {
        const char* stylesheet;
        const char* startType; // the document's file type before the choice ("" = none)
        const char* fileType; // stored in the document and "Active File Type"
        const char* shown; // the format text
        DocumentMode mode;
        bool flipsNavigator;
    };
    // Stored and shown type differ only for "Plain Text": "Raw" is stored and "Unformatted" is
    // shown. The navigator flag flips when a document that had a file type gets another one, as
    // from Markdown to Raw. It stays when the type is the same, or when there was none before, as
    // with "Novel".
    const Case cases[] = {
        { "Plain Text", "Markdown", "Raw", "Unformatted", DocumentMode::plainText, true },
        { "Multi-Cam", "Fountain", "Fountain", "Fountain", DocumentMode::fountain, false },
        { "Novel", "", "Markdown", "Markdown", DocumentMode::markdown, false },
        { "Manuscript", "Raw", "Markdown", "Markdown", DocumentMode::markdown, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stylesheet);
        // A fresh document and model for each case keep the starting type and the counts
        // independent of the case before.
        const std::unique_ptr<Document> document = Document::make();
        document->setFileType(QString::fromUtf8(c.startType));
        TemplateChooserModel model;
        Counter modeNotifications(NotificationName::documentModeDidChange(), document.get());
        QSignalSpy rebuilds(document.get(), &Document::rebuildRequested);
        const bool flag = document->navigatorItemsDidChange();

        EXPECT_TRUE(model.selectTemplate(*templateItem(QString::fromUtf8(c.stylesheet)), document.get()));
        EXPECT_EQ(document->fileType(), QString::fromUtf8(c.fileType));
        EXPECT_EQ(model.currentFileType(), QString::fromUtf8(c.shown));
        EXPECT_EQ(UserDefaults::standard().stringForKey(Global::UserDefaults::activeFileType()),
            QString::fromUtf8(c.fileType));
        EXPECT_EQ(document->mode(), c.mode);
        // The inner comparison asks whether the flag toggled, whatever its value was at the start.
        EXPECT_EQ(document->navigatorItemsDidChange() != flag, c.flipsNavigator);
        // Twice also where the mode stays (a Fountain stylesheet on a Fountain document).
        EXPECT_EQ(modeNotifications.count, 2);
        EXPECT_EQ(rebuilds.count(), 1);
    }
}

TEST_F(TemplateChooserModelTest, ChoicesWithoutADocumentOrOnFormatRowsChangeNothing)
{
    TemplateChooserModel model;
    model.dataSource().fetchItems();
    const std::unique_ptr<Document> document = Document::make();
    document->setFileType(QStringLiteral("Fountain"));
    Counter modeNotifications(NotificationName::documentModeDidChange(), nullptr);

    // Child 1 of the root is the Markdown header row, which refuses selection and leaves the
    // current stylesheet alone.
    const std::shared_ptr<OutlineItem> format = model.dataSource().child(1, nullptr);
    EXPECT_FALSE(model.shouldSelectItem(*format, document.get()));
    EXPECT_EQ(model.currentTemplate(), u"Screenplay");

    // Without a document the two calls answer differently: the row may still be selected in the
    // list, but selectTemplate reports that nothing was applied.
    EXPECT_TRUE(model.shouldSelectItem(*templateItem(QStringLiteral("Novel")), nullptr));
    EXPECT_FALSE(model.selectTemplate(*templateItem(QStringLiteral("Novel")), nullptr));
    model.changeDocumentFileType(QStringLiteral("Markdown"), DocumentMode::markdown, nullptr);

    EXPECT_EQ(document->templateType(), TemplateType::Screenplay);
    EXPECT_EQ(document->fileType(), u"Fountain");
    EXPECT_EQ(modeNotifications.count, 0);
    // Asks for stored values only. An ordinary read could answer with a registered fallback and
    // would not show whether a choice had written something.
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(Global::UserDefaults::activeStylesheet()));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(Global::UserDefaults::activeFileType()));
}

TEST_F(TemplateChooserModelTest, FontOptionsComeFromThePageTemplateAndTheStoredChoice)
{
    TemplateChooserModel model;
    UserDefaults& defaults = UserDefaults::standard();

    // The registered choice of every font-offering stylesheet selects "Ledgerline Mono".
    model.setCurrentTemplate(QStringLiteral("Graphic Novel"));
    // The current stylesheet decides both the lists on offer and the preference key that is read.
    // Selections are indexes into those lists, with -1 for none.
    std::optional<TemplateChooserModel::FontOptions> options = model.fontOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->headingOptions,
        QStringList({ QStringLiteral("Ledgerline Mono"), QStringLiteral("Helvetica Neue"),
            QStringLiteral("Times New Roman") }));
    EXPECT_EQ(options->bodyOptions, options->headingOptions);
    EXPECT_EQ(options->selectedHeading, 0);
    EXPECT_EQ(options->selectedBody, 0);

    // A name that is not offered, or an entry that is not a string, selects nothing.
    defaults.set(QStringLiteral("CustomFontsGraphic Novel"),
        QVariantMap { { QStringLiteral("heading"), QStringLiteral("Times New Roman") },
            { QStringLiteral("body"), QStringLiteral("Comic Sans") } });
    options = model.fontOptions();
    ASSERT_TRUE(options);
    // "Times New Roman" is the third heading on offer, hence 2; "Comic Sans" isn't among the body
    // fonts, hence -1.
    EXPECT_EQ(options->selectedHeading, 2);
    EXPECT_EQ(options->selectedBody, -1);
    defaults.set(
        QStringLiteral("CustomFontsGraphic Novel"), QVariantMap { { QStringLiteral("heading"), 3 } });
    options = model.fontOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->selectedHeading, -1);

    // Screenplay offers body fonts alone.
    model.setCurrentTemplate(QStringLiteral("Screenplay"));
    options = model.fontOptions();
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->headingOptions.isEmpty());
    EXPECT_EQ(options->bodyOptions,
        QStringList({ QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier"),
            QStringLiteral("Tarnwick Sans") }));

    // No dictionary: the pop-ups are left alone.
    defaults.set(QStringLiteral("CustomFontsScreenplay"), QStringLiteral("Courier"));
    // The stored string hides the registered dictionary behind it, so there is no fallback to the
    // registered choice. "Novel" reaches the same result with nothing stored, as its key was
    // cleared in SetUp.
    EXPECT_EQ(model.fontOptions(), std::nullopt);
    model.setCurrentTemplate(QStringLiteral("Novel"));
    EXPECT_EQ(model.fontOptions(), std::nullopt);
    // Any other stylesheet with a stored dictionary offers the default template's (empty) lists.
    defaults.set(QStringLiteral("CustomFontsNovel"),
        QVariantMap { { QStringLiteral("body"), QStringLiteral("Courier") } });
    options = model.fontOptions();
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->bodyOptions.isEmpty());
    // "Courier" is stored, but an empty list can't contain it.
    EXPECT_EQ(options->selectedBody, -1);
}

// Fonts are stored under the key of the current stylesheet, and each successful store posts one
// pagination reset. The result tells whether anything was stored.
TEST_F(TemplateChooserModelTest, StoringFontsWritesTheDictionaryAndResetsPaginationOnce)
{
    TemplateChooserModel model;
    model.setCurrentTemplate(QStringLiteral("Graphic Novel"));
    Counter resets(NotificationName::resetPagination(), nullptr);

    EXPECT_TRUE(
        model.updateFontOptions(QStringLiteral("Ledgerline Mono"), QStringLiteral("Times New Roman")));
    EXPECT_EQ(resets.count, 1);
    // Comparing whole maps also proves that no further keys were written.
    const QVariantMap expected { { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") },
        { QStringLiteral("body"), QStringLiteral("Times New Roman") } };
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(QStringLiteral("CustomFontsGraphic Novel")).toMap(), expected);

    // Body alone replaces the whole entry.
    model.setCurrentTemplate(QStringLiteral("Screenplay"));
    // An absent heading leaves its key out of the map instead of storing an empty name.
    EXPECT_TRUE(model.updateFontOptions(std::nullopt, QStringLiteral("Courier")));
    EXPECT_EQ(resets.count, 2);
    // The parentheses around the map keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("CustomFontsScreenplay")).toMap(),
        (QVariantMap { { QStringLiteral("body"), QStringLiteral("Courier") } }));

    // Neither pop-up selected: nothing stored, nothing posted.
    EXPECT_FALSE(model.updateFontOptions(std::nullopt, std::nullopt));
    // Still the two resets from the two successful stores above.
    EXPECT_EQ(resets.count, 2);
}

} // namespace TemplateChooserModelTests
