/*
 * Checks the stylesheet lookups of TemplateController against one hand-written table that pairs
 * each template type with its raw name, chooser list, document mode, file type and page geometry.
 * The first test walks that table and allTemplates() in step, so the order of the rows is checked
 * too. The other tests cover what a row cannot express: the order of the chooser lists, exact name
 * matching, which sheets a mode permits, and the fallback when the active stylesheet does not suit
 * the mode. That fallback test writes to the shared user defaults, and a scope object clears the
 * key after each case.
 */
#include "documents/TemplateController.h"
#include "common/Global.h"
#include "documents/TemplateType.h"
#include "pagination/Templates/PageMetrics.h"
#include "pagination/Templates/PageMetricsScreenplay.h"
#include "pagination/Templates/PageMetricsStageplay.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {

// None is for sheets that neither chooser offers, such as Essay; both list checks then expect
// false.
enum class Chooser { Fountain, Markdown, None };
// The class of page metrics a sheet must get. Base means that both casts in the test fail, and a
// stage play must not pass as a screenplay either.
enum class Geometry { Base, Screenplay, Stageplay };

// One expected row. The pointers refer to string literals, which live as long as the program, so
// the static table can hold them.
struct Stylesheet {
    TemplateType type;
    const char16_t* rawValue;
    Chooser chooser;
    // Differs from matchingMode for Essay and Manuscript (Times): they map to plainText but match
    // only markdown.
    DocumentMode mode;
    const char16_t* fileType;
    DocumentMode matchingMode;
    // The name held by the page metrics, which need not be the raw value: "Modern Standard" has
    // "Modern", and both "Plain Text" and "Essay" have "Raw".
    const char16_t* templateName;
    Geometry geometry;
};

const QList<Stylesheet>& catalogue()
{
    using M = DocumentMode;
    // Built on the first call and then shared. A new type needs its row at the same index as in
    // allTemplates(), because the test compares by position.
    static const QList<Stylesheet> entries = {
        { TemplateType::Screenplay, u"Screenplay", Chooser::Fountain, M::fountain, u"Fountain", M::fountain,
            u"Screenplay", Geometry::Screenplay },
        { TemplateType::ManuscriptCourier, u"Manuscript", Chooser::Markdown, M::markdown, u"Markdown",
            M::markdown, u"Manuscript", Geometry::Base },
        { TemplateType::Novel, u"Novel", Chooser::Markdown, M::markdown, u"Markdown", M::markdown, u"Novel",
            Geometry::Base },
        { TemplateType::Treatment, u"Treatment", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Treatment", Geometry::Base },
        { TemplateType::PlainText, u"Plain Text", Chooser::None, M::plainText, u"Raw", M::plainText, u"Raw",
            Geometry::Base },
        { TemplateType::Modern, u"Modern Standard", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Modern", Geometry::Base },
        { TemplateType::MLA, u"MLA Report", Chooser::Markdown, M::markdown, u"Markdown", M::markdown, u"MLA",
            Geometry::Base },
        { TemplateType::ManuscriptTimes, u"Manuscript (Times)", Chooser::None, M::plainText, u"Raw",
            M::markdown, u"Manuscript (Times)", Geometry::Base },
        { TemplateType::Guidebook, u"Guidebook", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Guidebook", Geometry::Base },
        { TemplateType::Article, u"Article", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Article", Geometry::Base },
        { TemplateType::Journal, u"Journal", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Journal", Geometry::Base },
        { TemplateType::Bulletin, u"Bulletin", Chooser::Markdown, M::markdown, u"Markdown", M::markdown,
            u"Bulletin", Geometry::Base },
        { TemplateType::Stageplay, u"Stage Play", Chooser::Fountain, M::fountain, u"Fountain", M::fountain,
            u"Stage Play", Geometry::Stageplay },
        { TemplateType::MultiCam, u"Multi-Cam", Chooser::Fountain, M::fountain, u"Fountain", M::fountain,
            u"Multi-Cam", Geometry::Screenplay },
        { TemplateType::GraphicNovel, u"Graphic Novel", Chooser::Fountain, M::fountain, u"Fountain",
            M::fountain, u"Graphic Novel", Geometry::Screenplay },
        { TemplateType::Essay, u"Essay", Chooser::None, M::plainText, u"Raw", M::markdown, u"Raw",
            Geometry::Base },
    };
    return entries;
}

// Returns the entry's enabled flag, so a disabled entry counts the same as a missing one.
bool listed(const QList<TemplateController::ChooserEntry>& entries, const QString& name)
{
    for (const auto& entry : entries) {
        if (entry.name == name)
            return entry.enabled;
    }
    return false;
}

// Sets "Active Stylesheet" for one test and removes it afterwards.
class ActiveStylesheet {
public:
    explicit ActiveStylesheet(const QVariant& value)
    {
        UserDefaults::standard().set(Global::UserDefaults::activeStylesheet(), value);
    }
    // Removes the key and does not put back an earlier value, so nothing after the scope may rely
    // on one.
    ~ActiveStylesheet() { UserDefaults::standard().removeObject(Global::UserDefaults::activeStylesheet()); }
    // A copy would remove the key a second time, perhaps while another scope still needs it.
    ActiveStylesheet(const ActiveStylesheet&) = delete;
    ActiveStylesheet& operator=(const ActiveStylesheet&) = delete;
};

} // namespace

TEST(TemplateControllerTest, EveryStylesheetMapsToModeFileTypeAndTemplate)
{
    // Must be an ASSERT: the loop indexes allTemplates() up to the catalogue's size and would run
    // past the end of a shorter list.
    ASSERT_EQ(allTemplates().size(), catalogue().size());
    for (int i = 0; i < catalogue().size(); ++i) {
        const Stylesheet& s = catalogue().at(i);
        const QString name = QString::fromUtf16(s.rawValue);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(allTemplates().at(i), s.type);
        EXPECT_EQ(templateTypeRawValue(s.type), name);
        EXPECT_EQ(templateTypeFromRawValue(name), s.type);
        EXPECT_EQ(TemplateController::templateTypeNamed(name), s.type);
        EXPECT_EQ(listed(TemplateController::fountainTemplates(), name), s.chooser == Chooser::Fountain);
        EXPECT_EQ(listed(TemplateController::markdownTemplates(), name), s.chooser == Chooser::Markdown);
        EXPECT_EQ(TemplateController::documentModeForTemplateType(s.type), s.mode);
        EXPECT_EQ(TemplateController::fileTypeOfTemplateType(s.type), QString::fromUtf16(s.fileType));
        // Trying the three modes catches a type that matches too many as well as one that matches
        // none. Essay must answer false, true, false.
        for (const DocumentMode mode :
            { DocumentMode::fountain, DocumentMode::markdown, DocumentMode::plainText })
            EXPECT_EQ(TemplateController::templateTypeMatchesMode(s.type, mode), mode == s.matchingMode);

        const std::shared_ptr<PageMetrics> metrics = TemplateController::pageMetricsForTemplateType(s.type);
        // The checks below dereference the pointer, so a null result has to end the test here.
        ASSERT_TRUE(metrics);
        EXPECT_EQ(metrics->name, QString::fromUtf16(s.templateName));
        const bool screenplay = dynamic_cast<PageMetricsScreenplay*>(metrics.get()) != nullptr;
        const bool stageplay = dynamic_cast<PageMetricsStageplay*>(metrics.get()) != nullptr;
        EXPECT_EQ(screenplay, s.geometry == Geometry::Screenplay);
        EXPECT_EQ(stageplay, s.geometry == Geometry::Stageplay);
        // A second call must give a different object. The first is still held here, so its address
        // cannot have been reused.
        EXPECT_NE(metrics, TemplateController::pageMetricsForTemplateType(s.type));
    }
}

TEST(TemplateControllerTest, ChooserListsInOrder)
{
    QStringList fountain;
    for (const auto& entry : TemplateController::fountainTemplates())
        fountain << entry.name;
    // Joining the names puts order, spelling and number into one comparison; a moved or extra
    // entry fails just like a missing one.
    EXPECT_EQ(fountain.join(u'|'), u"Screenplay|Stage Play|Multi-Cam|Graphic Novel");
    QStringList markdown;
    for (const auto& entry : TemplateController::markdownTemplates())
        markdown << entry.name;
    // This order is not that of the catalogue, where Novel is third and Modern Standard sixth.
    EXPECT_EQ(markdown.join(u'|'),
        u"Modern Standard|MLA Report|Novel|Guidebook|Manuscript|Treatment|Article|Journal|Bulletin");
}

TEST(TemplateControllerTest, NamedLookupIsExact)
{
    EXPECT_EQ(TemplateController::templateTypeNamed(QStringLiteral("Stage Play")), TemplateType::Stageplay);
    // Case and spaces both count, and the enumerator's spelling is no substitute for the raw
    // value.
    EXPECT_FALSE(TemplateController::templateTypeNamed(QStringLiteral("stage play")));
    EXPECT_FALSE(TemplateController::templateTypeNamed(QStringLiteral("Stageplay")));
    EXPECT_FALSE(TemplateController::templateTypeNamed(QString()));
    // "Modern" is the name in the page metrics; the raw value is "Modern Standard".
    EXPECT_FALSE(templateTypeFromRawValue(QStringLiteral("Modern")));
}

TEST(TemplateControllerTest, AllowedInMode)
{
    EXPECT_TRUE(
        TemplateController::stylesheetAllowedInMode(DocumentMode::plainText, QStringLiteral("Plain Text")));
    // Essay and Manuscript (Times) map to plainText in the catalogue and are still refused here,
    // so this rule cannot be replaced by a comparison with documentModeForTemplateType().
    for (const char* name : { "Essay", "Manuscript (Times)", "Screenplay", "Modern Standard" })
        EXPECT_FALSE(
            TemplateController::stylesheetAllowedInMode(DocumentMode::plainText, QString::fromLatin1(name)))
            << name;
    EXPECT_TRUE(
        TemplateController::stylesheetAllowedInMode(DocumentMode::fountain, QStringLiteral("Multi-Cam")));
    EXPECT_FALSE(
        TemplateController::stylesheetAllowedInMode(DocumentMode::fountain, QStringLiteral("Novel")));
    EXPECT_TRUE(TemplateController::stylesheetAllowedInMode(DocumentMode::markdown, QStringLiteral("Novel")));
}

TEST(TemplateControllerTest, TemplateForModeFollowsTheActiveStylesheet)
{
    struct Case {
        // A QVariant, so that a case can also stand for no value or for a value that is not a
        // string.
        QVariant active;
        DocumentMode mode;
        TemplateType expected;
    };
    // An active sheet that suits the mode wins. An unset, unknown, non-string or unsuitable one
    // gives the mode's default: "Essay" is refused in plainText, so the answer is PlainText.
    const QList<Case> cases = {
        { QVariant(), DocumentMode::fountain, TemplateType::Screenplay },
        { QVariant(), DocumentMode::markdown, TemplateType::Modern },
        { QVariant(), DocumentMode::plainText, TemplateType::PlainText },
        { QStringLiteral("Screenplay"), DocumentMode::markdown, TemplateType::Modern },
        { QStringLiteral("Novel"), DocumentMode::markdown, TemplateType::Novel },
        { QStringLiteral("Stage Play"), DocumentMode::fountain, TemplateType::Stageplay },
        { QStringLiteral("Essay"), DocumentMode::plainText, TemplateType::PlainText },
        { QStringLiteral("No Such Sheet"), DocumentMode::fountain, TemplateType::Screenplay },
        { 42, DocumentMode::markdown, TemplateType::Modern },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active.toString().toStdString());
        // Goes out of scope at the end of each pass, so the next case does not see this value.
        const ActiveStylesheet active(c.active);
        EXPECT_EQ(TemplateController::templateForMode(c.mode), c.expected);
    }
}

TEST(TemplateControllerTest, EssayAndPlainTextShareTheirTemplate)
{
    const auto essay = TemplateController::pageMetricsForTemplateType(TemplateType::Essay);
    const auto plain = TemplateController::pageMetricsForTemplateType(TemplateType::PlainText);
    // Separate objects with equal values: the two types share the template's settings, not the
    // instance.
    EXPECT_NE(essay, plain);
    EXPECT_EQ(essay->name, plain->name);
    EXPECT_EQ(essay->summary, plain->summary);
    EXPECT_EQ(essay->font, plain->font);
    EXPECT_EQ(essay->cheatPageBreakByAmount, plain->cheatPageBreakByAmount);
    EXPECT_EQ(essay->printSectionHeaders, plain->printSectionHeaders);
}
