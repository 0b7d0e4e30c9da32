/*
 * Pins down the state of a document in memory: the values it starts with, what it takes from the
 * user defaults and writes back, which changes it announces, what a clear keeps and what a PDF
 * build is handed. The mode ties much of this together, since choosing a template also sets the
 * stylesheet name and the mode, and storing a mode writes the last-used key and posts a
 * notification. Making a document already reads those defaults and may write them, so a test that
 * depends on them opens a PreferencesScope and stores its values before it constructs the
 * document.
 */
#include "DocumentTestSupport.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "documents/FountainDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
#include "documents/TextStorage.h"
#include "pdf/BuildPDFOperation.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMetaProperty>

#include <atomic>

using namespace tw;

using namespace DocumentTest;

namespace {

// Reads the mode back from the defaults rather than from a document, so a test can tell what was
// stored apart from what the document reports.
QString lastUsedMode()
{
    return UserDefaults::standard().stringForKey(Global::UserDefaults::lastUsedDocumentMode());
}

// Plain is the base Document, whose mode can change with the preferences, while PlainText is the
// PlainTextDocument subclass. The two are easy to mix up when adding a row to the table below.
enum class Kind { Plain, Fountain, Markdown, PlainText };

std::unique_ptr<Document> makeDocument(Kind kind)
{
    switch (kind) {
    case Kind::Plain:
        return Document::make<Document>();
    case Kind::Fountain:
        return Document::make<FountainDocument>();
    case Kind::Markdown:
        return Document::make<MarkdownDocument>();
    case Kind::PlainText:
        return Document::make<PlainTextDocument>();
    }
    // Reached only for a value outside the enumerators. The callers dereference the result
    // unchecked, so a new Kind needs its own case above.
    return nullptr;
}

} // namespace

// Raw values match exactly or not at all: case counts ("fountain" fails), the mode has no space
// although the file type "Plain Text" does, and the units are stored in the singular, so "pages"
// gives nullopt.
TEST(DocumentModelTest, ModeAndUnitRawValues)
{
    EXPECT_EQ(documentModeFromRawValue(QStringLiteral("PlainText")), DocumentMode::plainText);
    EXPECT_EQ(documentModeFromRawValue(QStringLiteral("Plain Text")), std::nullopt);
    EXPECT_EQ(documentModeFromRawValue(QStringLiteral("fountain")), std::nullopt);
    EXPECT_EQ(documentModeRawValue(DocumentMode::markdown), QStringLiteral("Markdown"));
    EXPECT_EQ(wordCountUnitsFromRawValue(QStringLiteral("page")), WordCountUnits::Pages);
    EXPECT_EQ(wordCountUnitsFromRawValue(QStringLiteral("word")), WordCountUnits::Words);
    EXPECT_EQ(wordCountUnitsFromRawValue(QStringLiteral("pages")), std::nullopt);
    EXPECT_EQ(wordCountUnitsRawValue(WordCountUnits::Pages), QStringLiteral("page"));
}

TEST(DocumentModelTest, NewDocumentHasItsInitialValues)
{
    // Declared before the document so that it is in place when the document reads its preferences
    // and is destroyed after the document.
    PreferencesScope preferences;
    const auto document = Document::make();
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_EQ(document->templateType(), TemplateType::Screenplay);
    EXPECT_EQ(document->stylesheetName(), QString());
    EXPECT_EQ(document->currentTabIndex(), -1);
    EXPECT_EQ(document->version(), 2);
    EXPECT_EQ(document->type(), QStringLiteral("net.daringfireball.markdown"));
    EXPECT_EQ(document->navigatorFilters(), NavigationOptions());
    EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Words);
    EXPECT_FALSE(document->wordCountGoal().has_value());
    EXPECT_TRUE(document->textStorage());
    EXPECT_TRUE(document->progress());
    EXPECT_FALSE(document->isDocumentEdited());
    // Three identities, each a fresh UUID.
    EXPECT_EQ(document->identifier().size(), 36);
    EXPECT_NE(document->identifier(), document->sessionID());
    EXPECT_NE(document->identifier(), document->pdfIdentifier());
    EXPECT_NE(Document::make()->identifier(), document->identifier());
}

// Mode and stylesheet of a new document from "LastUsedDocumentMode" and "Active Stylesheet".
TEST(DocumentModelTest, NewDocumentTakesModeAndStylesheetFromPreferences)
{
    const struct {
        Kind kind;
        // An empty variant means the key is left unset, which is a different case from a key that
        // holds an unusable value.
        QVariant lastMode;
        QVariant stylesheet;
        DocumentMode mode;
        TemplateType type;
        const char* stylesheetName;
        // What the defaults hold once the document exists. An empty string stands for nothing
        // stored, because a null QString compares equal to an empty one.
        const char* storedModeAfter;
    } cases[] = {
        { Kind::Plain, {}, {}, DocumentMode::fountain, TemplateType::Screenplay, "", "" },
        { Kind::Plain, "Markdown", "Novel", DocumentMode::markdown, TemplateType::Novel, "Novel",
            "Markdown" },
        // Not a mode: nothing changes.
        { Kind::Plain, "Screenplay", "Novel", DocumentMode::fountain, TemplateType::Screenplay, "",
            "Screenplay" },
        // A stylesheet name that does not exist gives the mode's default.
        { Kind::Plain, "Markdown", "Nope", DocumentMode::markdown, TemplateType::Modern, "Modern Standard",
            "Markdown" },
        // The base class lets a saved stylesheet of another mode change the mode.
        { Kind::Plain, "Markdown", "Screenplay", DocumentMode::fountain, TemplateType::Screenplay,
            "Screenplay", "Fountain" },
        // Not a string: the stylesheet is left alone.
        { Kind::Plain, "Markdown", 5, DocumentMode::markdown, TemplateType::Screenplay, "", "Markdown" },
        { Kind::Markdown, "Fountain", "Screenplay", DocumentMode::markdown, TemplateType::Modern,
            "Modern Standard", "Markdown" },
        // "Essay" belongs to markdown by the mode check, but its own mode is plain text, which it
        // then sets.
        { Kind::Markdown, {}, "Essay", DocumentMode::plainText, TemplateType::Essay, "Essay", "PlainText" },
        { Kind::Fountain, "Markdown", "Screenplay", DocumentMode::fountain, TemplateType::Screenplay,
            "Screenplay", "Fountain" },
        { Kind::Fountain, {}, "Stage Play", DocumentMode::fountain, TemplateType::Stageplay, "Stage Play",
            "Fountain" },
        // Without a saved stylesheet a fixed-mode document keeps Screenplay and an empty name.
        { Kind::Markdown, {}, {}, DocumentMode::markdown, TemplateType::Screenplay, "", "Markdown" },
        { Kind::PlainText, "Markdown", "Novel", DocumentMode::plainText, TemplateType::PlainText,
            "Plain Text", "PlainText" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, last mode %2, stylesheet %3")
                         .arg(int(c.kind))
                         .arg(c.lastMode.toString(), c.stylesheet.toString())
                         .toStdString());
        // A fresh scope for each row, since making the document can itself store a mode. The
        // Markdown row without preferences ends with "Markdown" stored, which would otherwise leak
        // into the row after it.
        PreferencesScope preferences;
        if (c.lastMode.isValid())
            preferences.set(Global::UserDefaults::lastUsedDocumentMode(), c.lastMode);
        if (c.stylesheet.isValid())
            preferences.set(Global::UserDefaults::activeStylesheet(), c.stylesheet);
        // Both keys have to be set by now, because mode and stylesheet are taken while the
        // document is being made.
        const auto document = makeDocument(c.kind);
        EXPECT_EQ(document->mode(), c.mode);
        EXPECT_EQ(document->templateType(), c.type);
        EXPECT_EQ(document->stylesheetName(), QString::fromUtf8(c.stylesheetName));
        // Catches a write made during construction: with "Markdown" and "Screenplay" stored, the
        // base class ends in fountain mode and the key changes from "Markdown" to "Fountain".
        EXPECT_EQ(lastUsedMode(), QString::fromUtf8(c.storedModeAfter));
    }
}

TEST(DocumentModelTest, NewDocumentRegistersDefaultsOnlyInTheApplication)
{
    PreferencesScope preferences;
    ServicesScope services;
    // The core's tests run without the application's registration: no stylesheet is read.
    EXPECT_EQ(Document::make()->stylesheetName(), QString());

    // Set through a static call, so it affects documents made from here on. The document without
    // registration therefore has to be made and checked first.
    DocumentServices::setRegistersDefaults(true);
    const auto document = Document::make();
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_EQ(document->stylesheetName(), QStringLiteral("Screenplay"));
    // Registration leaves no stored value behind; the scope clears the registered ones.
}

// Setting a mode has no shortcut for an equal value: it stores and posts even when nothing
// changes, and observers must cope with such repeats.
TEST(DocumentModelTest, StoringTheModeAlwaysRecordsAndAnnounces)
{
    PreferencesScope preferences;
    const auto document = Document::make();
    int posted = 0;
    // Added after the document is made, so nothing posted during construction is counted, and
    // limited to this document as the sender.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentModeDidChange(), document.get(), [&](const Notification&) { ++posted; });
    // With the key removed, finding "Fountain" below proves that setMode wrote it, not the
    // construction.
    UserDefaults::standard().removeObject(Global::UserDefaults::lastUsedDocumentMode());

    document->setMode(DocumentMode::fountain); // the mode it already has
    EXPECT_EQ(lastUsedMode(), QStringLiteral("Fountain"));
    EXPECT_EQ(posted, 1);

    // One call moves three things: the stylesheet name becomes "Essay", the mode follows to plain
    // text, and that mode is stored and announced once, taking the count from 1 to 2.
    document->setTemplateType(TemplateType::Essay);
    EXPECT_EQ(document->stylesheetName(), QStringLiteral("Essay"));
    EXPECT_EQ(document->mode(), DocumentMode::plainText);
    EXPECT_EQ(lastUsedMode(), QStringLiteral("PlainText"));
    EXPECT_EQ(posted, 2);
    // The callback holds a reference to the local counter, so it must be gone before the test
    // returns.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(DocumentModelTest, SelectionCarriesTheCursor)
{
    PreferencesScope preferences;
    const auto document = Document::make();
    SignalCounter selection(document.get(), &Document::selectedRangeChanged);
    document->setSelectedRange(Range(5, 3));
    EXPECT_EQ(document->cursorPosition(), Range(5, 3));
    // Setting the same range again still emits, hence a count of 2 for one distinct value.
    document->setSelectedRange(Range(5, 3));
    EXPECT_EQ(selection.count(), 2);
}

TEST(DocumentModelTest, GoalChangesRunTheStatistics)
{
    PreferencesScope preferences;
    ServicesScope services;
    // Atomic because the analyzer may be called on a thread other than the one that reads the
    // count.
    std::atomic<int> runs = 0;
    // Counts the call, then hands over to the regular word counter so that the document still gets
    // a real result.
    DocumentServices::setTextAnalyzer([&](const QString& text, const Operation& operation) {
        ++runs;
        return DocumentServices::countWords(text, operation);
    });
    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("one two three"));
    // Connected before the goal is set, so that the first update cannot be missed.
    SignalCounter stats(document.get(), &Document::statsDidUpdateChanged);
    document->setWordCountGoal(500);
    // The result arrives later, so the word count is read only after the signal. Waiting here also
    // keeps the first run from overlapping the one started by the change of units.
    ASSERT_TRUE(stats.waitForCount(1));
    EXPECT_EQ(document->wordCount(), 3);
    document->setWordCountUnits(WordCountUnits::Pages);
    ASSERT_TRUE(stats.waitForCount(2));
    // One run for the goal and one for the units; setting the text above added none.
    EXPECT_EQ(runs.load(), 2);
}

// The properties are looked up by their names as strings, so renaming one breaks its users at run
// time and not at compile time.
TEST(DocumentModelTest, ObservedPropertiesAreQtPropertiesWithSignals)
{
    PreferencesScope preferences;
    const auto document = Document::make();
    const QMetaObject* meta = document->metaObject();
    for (const char* name :
        { "progress", "documentDidUpdate", "statsDidUpdate", "selectedRange", "navigatorItemsDidChange",
            "scratchPad", "stylesheetName", "charactersToHighlight", "fileType" }) {
        SCOPED_TRACE(name);
        const int index = meta->indexOfProperty(name);
        // A missing property gives the index -1, which must not be used for the lookup that
        // follows.
        ASSERT_GE(index, 0);
        EXPECT_TRUE(meta->property(index).hasNotifySignal());
    }
    document->setStylesheetName(QStringLiteral("Novel"));
    EXPECT_EQ(document->property("stylesheetName").toString(), QStringLiteral("Novel"));
    // setProperty returns true only for a declared property that accepts the value; an undeclared
    // name would become a dynamic property and return false. The cursor check below shows that the
    // write went through the real setter.
    EXPECT_TRUE(document->setProperty("selectedRange", QVariant::fromValue(Range(2, 1))));
    EXPECT_EQ(document->cursorPosition(), Range(2, 1));
}

// A clear empties what the user keeps beside the text but leaves the document's identity,
// stylesheet, goal, PDF options, TextBundle info and window state as they were.
TEST(DocumentModelTest, ClearingKeepsIdentityGoalOptionsBundleInfoAndViewState)
{
    PreferencesScope preferences;
    const auto document = Document::make();
    // Also sets the stylesheet name to "Novel" and the mode to markdown, both of which are
    // expected to outlast the clear.
    document->setTemplateType(TemplateType::Novel);
    document->setWordCountGoal(500);
    document->setWordCountUnits(WordCountUnits::Pages);
    document->setIncludeSynopsesInPDF(true);
    document->setAppendNotesToPDF(true);
    document->setVersion(3);
    document->setType(Document::FountainBundleType());
    document->setTransient(true);
    document->setSourceURL(QStringLiteral("https://example.org/source"));
    // This string is a field of the side data, separate from the text storage.
    document->setString(QStringLiteral("as read"));
    document->setInfoDictionary({ { QStringLiteral("foreign"), 1 } });
    document->setBinnedObjects({ QStringLiteral("card") });
    document->setCurrentTabIndex(3);
    document->setLastScrollPosition(120);
    document->setCursorPosition(Range(4, 0));
    document->setSidebarDividerWidth(200);
    document->setSuppressSidebar(true);
    // A copy, taken before the clear. A reference would show the cleared state and the comparisons
    // would prove nothing.
    const DocumentSideData before = document->sideData();
    const DocumentViewState viewState = document->viewState();

    document->clearAllProperties();

    const DocumentSideData& after = document->sideData();
    EXPECT_EQ(after.identifier, before.identifier);
    EXPECT_EQ(after.pdfIdentifier, before.pdfIdentifier);
    EXPECT_EQ(after.stylesheetName, QStringLiteral("Novel"));
    EXPECT_EQ(after.wordCountGoal, 500);
    EXPECT_EQ(after.wordCountUnits, WordCountUnits::Pages);
    EXPECT_TRUE(after.includeSynopsesInPDF);
    // Never switched on above, so this shows that the clear does not turn on an option while
    // keeping the other two.
    EXPECT_FALSE(after.printLineNumbersInPDF);
    EXPECT_TRUE(after.appendNotesToPDF);
    EXPECT_EQ(after.version, 3);
    EXPECT_EQ(after.type, Document::FountainBundleType());
    EXPECT_TRUE(after.transient);
    EXPECT_EQ(after.sourceURL, QStringLiteral("https://example.org/source"));
    EXPECT_EQ(after.string, QStringLiteral("as read"));
    // The info dictionary and the binned objects are the two values set above that a clear
    // empties.
    EXPECT_TRUE(after.infoDictionary.isEmpty());
    EXPECT_TRUE(after.binnedObjects.isEmpty());
    EXPECT_EQ(document->viewState(), viewState);
    EXPECT_EQ(document->templateType(), TemplateType::Novel);
    EXPECT_EQ(document->mode(), DocumentMode::markdown);
}

// A program that shows no editor reads without text storage; the text its build gets must be
// the text the storage would have handed over, metadata blocks taken out and line ends alike.
TEST(DocumentModelTest, ADocumentReadWithoutTextStorageBuildsFromTheSameText)
{
    QFile blocks(TestSupport::dataPath(QStringLiteral("documents/blocks.fountain")));
    // Without this check an unreadable fixture would yield no bytes, and the only text with
    // metadata blocks would silently become another empty case.
    ASSERT_TRUE(blocks.open(QIODevice::ReadOnly));
    const QByteArray withBlocks = blocks.readAll();
    // The escapes are the UTF-8 bytes of U+2029, U+2028 and U+00A0, characters a Qt text document
    // may treat specially. A \x escape swallows every hex digit after it, so the text that follows
    // one must not begin with 0-9 or a-f.
    const QByteArray texts[] = {
        withBlocks,
        "INT. HOUSE - DAY\r\n\r\nA door opens.\r\n",
        "Paragraph\xe2\x80\xa9separator and line\xe2\x80\xa8separator, no-break\xc2\xa0space\n",
        "\n\n\nTrailing blank lines\n\n\n",
        "",
    };
    for (const QByteArray& bytes : texts) {
        std::unique_ptr<Document> shown = Document::make<FountainDocument>();
        std::unique_ptr<Document> headless = Document::make<FountainDocument>();
        // The storage is removed before reading, so the whole read takes the path without an
        // editor.
        headless->setTextStorage(nullptr);
        Error error;
        ASSERT_TRUE(shown->readFromData(bytes, QStringLiteral("Fountain"), &error));
        ASSERT_TRUE(headless->readFromData(bytes, QStringLiteral("Fountain"), &error));
        const BuildPDFOperation::Input fromStorage = BuildPDFOperation::Input::fromDocument(*shown, {});
        const BuildPDFOperation::Input withoutStorage = BuildPDFOperation::Input::fromDocument(*headless, {});
        // With storage the build input carries its text in the text field and leaves the string
        // empty; without storage the string is what gets filled. The next check therefore compares
        // two different fields.
        EXPECT_TRUE(fromStorage.string.isEmpty());
        EXPECT_EQ(withoutStorage.string, fromStorage.text.toString()) << bytes.toStdString();
        // Cursor and scratch pad can come from metadata blocks, so equal values show that the
        // blocks were read, and not merely cut out, without storage.
        EXPECT_EQ(headless->cursorPosition(), shown->cursorPosition()) << bytes.toStdString();
        EXPECT_EQ(headless->scratchPad().string(), shown->scratchPad().string()) << bytes.toStdString();
    }
}
