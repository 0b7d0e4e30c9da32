// The linear mark-up matcher against the regular expressions it stands for: over the parser
// and styling case files, the fuzz corpus and generated texts dense with marks, every kind must
// give exactly the expression's matches and capture groups, over the whole text and within
// ranges that cut through it.

#include "Parsers/MarkupMatcher.h"
#include "platform/Regex.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

using namespace tw;

namespace {

using Kind = MarkupMatcher::Kind;

const Kind allKinds[] = { Kind::Bold, Kind::Italic, Kind::Underline, Kind::Strikethrough, Kind::Highlight,
    Kind::Note, Kind::EditorBoldItalic, Kind::EditorBold, Kind::EditorItalic, Kind::EditorHighlight,
    Kind::EditorNote, Kind::Boneyard, Kind::Directive, Kind::BracketPair, Kind::EditorInlineLink,
    Kind::EditorReferenceLink };

QString describe(const QList<Regex::Match>& matches)
{
    QStringList parts;
    for (const Regex::Match& match : matches) {
        QStringList groups;
        for (const Range& range : match.ranges)
            groups << (range.isNotFound() ? QStringLiteral("-")
                                          : QStringLiteral("%1+%2").arg(range.location).arg(range.length));
        parts << groups.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

// The number of texts compared, so that a missing folder does not pass unnoticed.
int compareAll(const QString& text, const QString& source)
{
    const Range ranges[] = { Range(0, text.size()), Range(1, text.size() - 2),
        Range(text.size() / 3, text.size() / 3), Range(text.size() / 2, text.size()) };
    // Each kind against its expression; the underline also against the form the print pipeline
    // used, which tries only the first underscore of a run (possessively) and so finds the same
    // spans in a whole text (not from inside a run, where a range may start).
    struct Expression {
        Kind kind;
        QString pattern;
        bool wholeTextOnly;
    };
    QList<Expression> expressions;
    for (Kind kind : allKinds)
        expressions.append({ kind, MarkupMatcher::pattern(kind), false });
    expressions.append({ Kind::Underline,
        QStringLiteral(R"((?:(?<![\\_])|(?<=\\_))(_++)(?![ _])([^\n]+?)(?<!\\)(?<![ ])(_+))"), true });
    for (const auto& [kind, pattern, wholeTextOnly] : expressions) {
        const Regex regex(pattern, MarkupMatcher::options(kind));
        EXPECT_TRUE(regex.isValid()) << pattern.toStdString();
        for (const Range& range : ranges) {
            if (range.location < 0 || range.length < 0 || range.location > text.size()
                || (wholeTextOnly && range != Range(0, text.size())))
                continue;
            const QList<Regex::Match> expected = regex.matches(text, range);
            const QList<Regex::Match> found = MarkupMatcher::matches(kind, text, range);
            if (describe(found) != describe(expected)) {
                ADD_FAILURE() << source.toStdString() << " kind " << int(kind) << " range " << range.location
                              << "+" << range.length << "\n text: " << text.left(300).toStdString()
                              << "\n expected: " << describe(expected).left(600).toStdString()
                              << "\n found:    " << describe(found).left(600).toStdString();
                return 1;
            }
        }
    }
    return 1;
}

int compareFolder(const QString& folder)
{
    int compared = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The fuzz corpus holds some large inputs; the expressions are quadratic on them.
        const QString text = QString::fromUtf8(file.read(20000));
        compared += compareAll(text, path);
    }
    return compared;
}

} // namespace

TEST(MarkupMatcher, MatchesTheExpressionsOverTheCaseFilesAndTheFuzzCorpus)
{
    const QStringList folders = { TestSupport::dataPath(QStringLiteral("Parsers")),
        TestSupport::dataPath(QStringLiteral("editor")), TestSupport::dataPath(QStringLiteral("pagination")),
        TestSupport::dataPath(QStringLiteral("../../fuzz/corpus/fountain")),
        TestSupport::dataPath(QStringLiteral("../../fuzz/corpus/markdown")) };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_GT(compareFolder(folder), 0);
    }
}

TEST(MarkupMatcher, MatchesTheExpressionsOverTextsDenseWithMarks)
{
    // Every mark, its escape and its neighbours, line ends of every kind and a surrogate pair.
    const QStringList pieces = { QStringLiteral("*"), QStringLiteral("**"), QStringLiteral("***"),
        QStringLiteral("_"), QStringLiteral("__"), QStringLiteral("~~"), QStringLiteral("~"),
        QStringLiteral("+"), QStringLiteral("[["), QStringLiteral("]]"), QStringLiteral("["),
        QStringLiteral("]"), QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("/"),
        QStringLiteral("{{"), QStringLiteral("}}"), QStringLiteral("}"), QStringLiteral("]("),
        QStringLiteral(")"), QStringLiteral("]["), QStringLiteral("("), QStringLiteral("\\"),
        QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("bc"), QStringLiteral("\n"),
        QStringLiteral("\n\n"), QStringLiteral("\r"), QStringLiteral("\u2028"), QStringLiteral("\u0085"),
        QStringLiteral("\f"), QStringLiteral("\U0001F600") };
    QRandomGenerator random(64);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = 1 + int(random.bounded(24));
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        compareAll(text, QStringLiteral("generated %1").arg(round));
        if (HasFailure())
            return;
    }
}

TEST(MarkupMatcher, FindsTheSpansOfAParagraphOfUnclosedMarksAndOfClosedOnes)
{
    // Marks that never close match nothing; the closed spans among them still match.
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("*a _b **c [[d /*e ");
    for (Kind kind :
        { Kind::Bold, Kind::Underline, Kind::Note, Kind::EditorBold, Kind::EditorNote, Kind::Boneyard })
        EXPECT_TRUE(MarkupMatcher::matches(kind, text).isEmpty()) << int(kind);
    // "*a _b **c [[d /*" closes the print italic at the boneyard's asterisk, as the expression does.
    EXPECT_EQ(MarkupMatcher::matches(Kind::Italic, text).size(), 2000);

    const QString closed = text + QStringLiteral("\n**bold** and [[a note]] */");
    const QList<Regex::Match> bold = MarkupMatcher::matches(Kind::EditorBold, closed);
    ASSERT_EQ(bold.size(), 1);
    EXPECT_EQ(bold.first().captured(closed, 2), QStringLiteral("bold"));
    const QList<Regex::Match> notes = MarkupMatcher::matches(Kind::Note, closed);
    ASSERT_EQ(notes.size(), 1);
    // The first unescaped "[[" opens the note, which crosses line ends up to the first "]]".
    EXPECT_EQ(notes.first().range(1).location, 10);
}
