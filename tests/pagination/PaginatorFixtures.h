#pragma once

#include "PaginationTestSupport.h"

#include "Parsers/ParsedDocument.h"
#include "common/UserDefaultsHandler.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateController.h"
#include "pagination/ElementGrouper.h"
#include "pagination/ElementHeights.h"
#include "pagination/PageFiller.h"
#include "pagination/PaginatedElementFactory.h"
#include "pagination/PaginationContext.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/FontResolver.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

using namespace tw;

namespace PaginatorFixtures {

// Registers the application's preference defaults for one test (double-spaced and bold scene
// headings, MORE and CONT'D on, the custom-font maps) and takes them away again afterwards, so
// that layouts match what the application and tw-paginate produce.
class ApplicationDefaults {
public:
    ApplicationDefaults()
    {
        for (const auto& [key, value] : UserDefaultsHandler::preparedUserDefaults())
            m_guard.registerValue(key, value);
    }
    PaginationTestSupport::PreferencesGuard& guard() { return m_guard; }

private:
    PaginationTestSupport::PreferencesGuard m_guard;
};

// The settings of a user who changed nothing: the application's registered preferences
// (double-spaced and bold scene headings, MORE and CONT'D on, the custom-font maps), read from
// a store of their own so that no test depends on the process's preferences.
inline PaginationSettings applicationSettings()
{
    const QTemporaryDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("defaults.ini")));
    for (const auto& [key, value] : UserDefaultsHandler::preparedUserDefaults())
        store.registerDefaults(QVariantMap { { key, value } });
    return PaginationPreferences::read(store);
}

// `metrics` with the application's settings applied.
inline std::shared_ptr<PageMetrics> withApplicationSettings(std::shared_ptr<PageMetrics> metrics)
{
    metrics->applySettings(applicationSettings());
    return metrics;
}

// The layouts in these tests are measured in Courier Prime, the stand-in for the templates'
// "Ledgerline Mono".
inline bool courierPrimeResolves()
{
    return FontResolver::resolveFamily(QStringLiteral("Ledgerline Mono")) == QStringLiteral("Courier Prime");
}

inline ParsedDocumentType parsedTypeOf(TemplateType type)
{
    switch (TemplateController::documentModeForTemplateType(type)) {
    case DocumentMode::fountain:
        return ParsedDocumentType::fountain;
    case DocumentMode::markdown:
        return ParsedDocumentType::markdown;
    case DocumentMode::plainText:
        break;
    }
    return ParsedDocumentType::raw;
}

inline std::shared_ptr<ParsedDocument> parse(const QString& text, ParsedDocumentType type)
{
    auto document = std::make_shared<ParsedDocument>();
    document->type = type;
    document->parse(AttributedString(text));
    return document;
}

// A document built element by element, the way a parser would report it: the text grows with
// every element and each element's range points at its own text. For layouts of modes whose
// parser is not at hand and for cases no parser produces.
class DocumentScript {
public:
    explicit DocumentScript(ParsedDocumentType type = ParsedDocumentType::markdown)
        : m_document(std::make_shared<ParsedDocument>())
    {
        m_document->type = type;
    }

    // Appends `source` to the text and an element of `type` with `text` (the source when
    // absent) whose range covers `source`.
    ElementPtr add(ElementType type, const QString& source, const std::optional<QString>& text = std::nullopt,
        qint64 level = 0)
    {
        const ElementPtr element
            = Element::create(type, text.value_or(source), Range(m_text.size(), source.size()));
        element->level = level;
        if (type == ElementType::directive)
            element->parseKeywordAndValue();
        m_text += source;
        m_document->elements.append(element);
        return element;
    }
    ElementPtr paragraph(const QString& text) { return add(ElementType::action, text); }
    ElementPtr blank()
    {
        return add(ElementType::paragraphBreak, QStringLiteral("\n\n"), QStringLiteral(" "));
    }
    ElementPtr header(qint64 level, const QString& title)
    {
        return add(ElementType::sectionHeader, QString(level, u'#') + u' ' + title, title, level);
    }
    ElementPtr directive(const QString& source) { return add(ElementType::directive, source); }

    const QString& text() const { return m_text; }
    std::shared_ptr<ParsedDocument> document()
    {
        m_document->attributedString = AttributedString(m_text);
        return m_document;
    }

private:
    std::shared_ptr<ParsedDocument> m_document;
    QString m_text;
};

// A Markdown manuscript: a table of contents, three chapters with sections, paragraphs long
// enough to run over several pages, a list, a quote and a code block.
inline std::shared_ptr<ParsedDocument> markdownManuscript()
{
    DocumentScript script;
    script.header(1, QStringLiteral("The Lighthouse Keeper"));
    script.blank();
    script.directive(QStringLiteral("{{toc}}"));
    script.blank();
    const QStringList chapters
        = { QStringLiteral("Arrival"), QStringLiteral("The Storm"), QStringLiteral("Morning") };
    int paragraphNumber = 0;
    for (qsizetype chapter = 0; chapter < chapters.size(); ++chapter) {
        script.header(2, chapters.at(chapter));
        script.blank();
        for (int section = 1; section <= 2; ++section) {
            script.header(3, QStringLiteral("Book %1.%2").arg(chapter + 1).arg(section));
            script.blank();
            for (int p = 0; p < 3; ++p) {
                ++paragraphNumber;
                QStringList sentences;
                for (int s = 1; s <= 6; ++s) {
                    sentences.append(
                        QStringLiteral("Paragraph %1, sentence %2 tells of the keeper and the sea.")
                            .arg(paragraphNumber)
                            .arg(s));
                }
                script.paragraph(sentences.join(u' '));
                script.blank();
            }
        }
        if (chapter == 0) {
            script.add(ElementType::unorderedListItem, QStringLiteral("- oil for the lamp"));
            script.blank();
            script.add(ElementType::blockquote, QStringLiteral("> The light must never go out."),
                QStringLiteral("The light must never go out."), 1);
            script.blank();
        }
    }
    script.paragraph(QStringLiteral("The end."));
    return script.document();
}

// A Markdown document with every kind of block the Markdown parser reports: headers, a table of
// contents of level-2 headers, paragraphs with emphasis, links and footnotes, lists, quotes,
// code, a table, a term list, a rule, a picture, directives and a page break.
inline std::shared_ptr<ParsedDocument> markdownSampler()
{
    DocumentScript script;
    script.directive(QStringLiteral("{{header: Field Notes}}"));
    script.blank();
    script.header(1, QStringLiteral("Field Notes"));
    script.blank();
    script.directive(QStringLiteral("{{toc: ##}}"));
    script.blank();
    for (int chapter = 1; chapter <= 4; ++chapter) {
        script.header(2, QStringLiteral("Chapter %1").arg(chapter));
        script.blank();
        for (int p = 1; p <= 5; ++p) {
            QStringList sentences;
            for (int s = 1; s <= 5; ++s) {
                sentences.append(
                    QStringLiteral("In chapter %1 the *tide* turns **again** and sentence %2 of paragraph "
                                   "%3 follows.")
                        .arg(chapter)
                        .arg(s)
                        .arg(p));
            }
            if (p == 2)
                sentences.append(
                    QStringLiteral("See [the chart](https://example.com/chart) and a note[^n%1].")
                        .arg(chapter));
            script.paragraph(sentences.join(u' '));
            script.blank();
        }
        script.header(3, QStringLiteral("Lists %1").arg(chapter));
        script.blank();
        for (int item = 1; item <= 3; ++item) {
            const ElementPtr ordered = script.add(ElementType::orderedListItem,
                QStringLiteral("%1. Ordered item %1 of chapter %2").arg(item).arg(chapter));
            ordered->itemNumber = item;
            script.add(ElementType::lineBreak, QStringLiteral("\n"), QString::fromUtf16(u""));
        }
        script.blank();
        script.add(ElementType::unorderedListItem, QStringLiteral("- an unordered item"));
        script.blank();
        script.add(ElementType::blockquote,
            QStringLiteral("> > A quote nested twice, long enough to wrap over more "
                           "than one line of the page in most templates."),
            QStringLiteral(
                "A quote nested twice, long enough to wrap over more than one line of the page in most "
                "templates."),
            2);
        script.blank();
        script.add(ElementType::codeBlock, QStringLiteral("    let x = %1;").arg(chapter));
        script.blank();
        for (int row = 0; row < 3; ++row) {
            const ElementPtr tableRow = script.add(ElementType::tableRow,
                row == 0 ? QStringLiteral("| Name | Value |") : QStringLiteral("| n%1 | v%1 |").arg(row));
            tableRow->rowValues = row == 0
                ? QStringList { QStringLiteral("Name"), QStringLiteral("Value") }
                : QStringList { QStringLiteral("n%1").arg(row), QStringLiteral("v%1").arg(row) };
            tableRow->isHeaderRow = row == 0;
            script.add(ElementType::lineBreak, QStringLiteral("\n"), QString::fromUtf16(u""));
        }
        script.blank();
        const ElementPtr term
            = script.add(ElementType::termList, QStringLiteral("Tide\n: The rise and fall of the sea."));
        term->term = QStringLiteral("Tide");
        term->definition = QStringLiteral("The rise and fall of the sea.");
        script.blank();
        script.add(ElementType::horizontalRule, QStringLiteral("***"));
        script.blank();
        if (chapter == 2) {
            script.add(ElementType::inlineImage, QStringLiteral("![chart](missing-chart.png)"));
            script.blank();
            script.add(ElementType::pageBreak, QStringLiteral("==="));
            script.blank();
            script.directive(QStringLiteral("{{pagenumber: 30}}"));
            script.blank();
        }
    }
    auto document = script.document();
    document->footnotes = QHash<QString, QString>();
    for (int chapter = 1; chapter <= 4; ++chapter)
        document->footnotes->insert(QStringLiteral("n%1").arg(chapter), QStringLiteral("A footnote."));
    return document;
}

// The pieces of a run, wired as the paginator wires them, for tests that drive one piece: a
// template with its formatter, the measuring, the page filler (its first page open) and the
// maker of placed elements.
struct RunPieces {
    explicit RunPieces(std::shared_ptr<PageMetrics> metrics)
        : context(std::move(metrics))
        , heights(context, [this] { return filler.currentPageHasElements(); })
        , filler(context, heights)
        , factory(context)
    {
        filler.startFirstPage();
    }
    RunPieces(const RunPieces&) = delete;
    RunPieces& operator=(const RunPieces&) = delete;

    PaginationContext context;
    ElementHeights heights;
    PageFiller filler;
    PaginatedElementFactory factory;
};

// Paginates `document` with `metrics`; `configure` sets options before the run.
inline std::unique_ptr<Paginator> paginate(std::shared_ptr<ParsedDocument> document,
    std::shared_ptr<PageMetrics> metrics, const std::function<void(Paginator&)>& configure = {})
{
    auto paginator = std::make_unique<Paginator>(std::move(document));
    paginator->setPageMetrics(std::move(metrics));
    if (configure)
        configure(*paginator);
    paginator->paginate();
    return paginator;
}

// The placed texts of a page, "<kind>:<text>" each, joined by " | "; kinds abbreviated
// (A action, SH scene header, C cue, D dialogue, P parenthetical, PB paragraph break, LB line
// break, H section header, T transition, TOC, other kinds by their display name).
inline QString abbreviation(ElementType type)
{
    switch (type) {
    case ElementType::action:
        return QStringLiteral("A");
    case ElementType::sceneHeader:
        return QStringLiteral("SH");
    case ElementType::characterCue:
        return QStringLiteral("C");
    case ElementType::dualDialogueCharacterCue:
        return QStringLiteral("DC");
    case ElementType::dialogue:
        return QStringLiteral("D");
    case ElementType::parenthetical:
        return QStringLiteral("P");
    case ElementType::paragraphBreak:
        return QStringLiteral("PB");
    case ElementType::lineBreak:
        return QStringLiteral("LB");
    case ElementType::sectionHeader:
        return QStringLiteral("H");
    case ElementType::transition:
        return QStringLiteral("T");
    case ElementType::toc:
        return QStringLiteral("TOC");
    case ElementType::pageBreak:
        return QStringLiteral("PG");
    default:
        return elementTypeRawValue(type);
    }
}

inline QString pageText(const Page& page)
{
    QStringList parts;
    for (const PaginatedElementPtr& element : page.elements)
        parts.append(abbreviation(element->element->type) + u':' + element->attributedString.string());
    return parts.join(QStringLiteral(" | "));
}

// One text per line, for comparisons whose failures should read as text.
inline std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

inline QStringList pageTexts(const Paginator& paginator)
{
    QStringList pages;
    for (const PagePtr& page : paginator.pages())
        pages.append(pageText(*page));
    return pages;
}

// Hands `visit` each printed element of every page (blank lines left out), its kind and its
// text, after checking that it ends within the page's text block plus `allowance`; `where`
// names the case in a failure.
template <typename Visit>
void forEachPrintedElement(const Paginator& paginator, qreal allowance, const std::string& where, Visit visit)
{
    for (const PagePtr& page : paginator.pages()) {
        for (const PaginatedElementPtr& element : page->elements) {
            const ElementType kind = element->element->type;
            const QString text = element->attributedString.string();
            if (kind == ElementType::paragraphBreak || kind == ElementType::lineBreak)
                continue;
            EXPECT_LE(element->frame.bottom(), page->maxHeight + allowance + 0.01)
                << where << ": \"" << text.left(40).toStdString() << "\" runs below the text block";
            visit(*element, kind, text);
        }
    }
}

} // namespace PaginatorFixtures
