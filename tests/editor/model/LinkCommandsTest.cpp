#include "editor/model/LinkCommands.h"
#include "documents/Document.h"

#include "text/model/EngineEditor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace LinkCommandsTests {

struct ConversionCase {
    const char* name;
    QString text;
    QString expected;
};

// Runs `convert` on each case and checks that it made one undo step that gives the text back.
void runConversions(void (*convert)(TextEngine&), std::initializer_list<ConversionCase> cases)
{
    for (const ConversionCase& conversion : cases) {
        SCOPED_TRACE(conversion.name);
        EngineEditor editor(conversion.text, Range(0, 0));
        convert(*editor.engine);
        EXPECT_EQ(editor.text(), conversion.expected);
        EXPECT_EQ(editor.steps(), conversion.expected == conversion.text ? 0 : 1);
        editor.undo();
        EXPECT_EQ(editor.text(), conversion.text);
    }
}

TEST(LinkCommandsTest, ConvertsToInlineLinks)
{
    runConversions(&LinkCommands::convertLinksToInline,
        {
            { "no links", u"Just words.\n"_s, u"Just words.\n"_s },
            { "two uses of one definition", u"[a][t] and [b][t]\n[t]: https://example.com/x\nend"_s,
                u"[a](https://example.com/x) and [b](https://example.com/x)\nend"_s },
            { "use without definition kept", u"[a][none] [b][t]\n[t]: https://e.org\n"_s,
                u"[a][none] [b](https://e.org)\n"_s },
            // Only the first definition of a tag is a link; the second stays as written.
            { "second definition stays", u"[a][t]\n[t]: https://one.org\n[t]: https://two.org\n"_s,
                u"[a](https://one.org)\n[t]: https://two.org\n"_s },
            { "bare address in a sentence", u"See https://example.com/p today"_s,
                u"See [](https://example.com/p) today"_s },
            // Was: the line feed after the address went with it and the lines joined.
            { "bare address at a line end", u"https://example.com\nNext line"_s,
                u"[](https://example.com)\nNext line"_s },
            // Was: a definition whose target is no URL was removed, leaving its uses dangling.
            { "definition without a URL kept", u"[a][t]\n[t]: not a url\n"_s, u"[a][t]\n[t]: not a url\n"_s },
            // Was: the address inside the definition was replaced first, and the definition's
            // removal then cut a stale range.
            { "definition target read as a bare address", u"[a][t]\n[t]:  https://e.org/p\nafter"_s,
                u"[a](https://e.org/p)\nafter"_s },
            { "address inside a link title", u"[see https://a.org](https://b.org) x"_s,
                u"[see https://a.org](https://b.org) x"_s },
            { "inline link untouched", u"[a](https://e.org) done"_s, u"[a](https://e.org) done"_s },
        });
}

TEST(LinkCommandsTest, ConvertsToReferenceLinks)
{
    runConversions(&LinkCommands::convertLinksToReferences,
        {
            { "no links", u"Just words."_s, u"Just words."_s },
            { "three domains",
                u"[A](https://www.alpha.com/a) [B](http://beta.org) [C](https://news.gamma.co.uk/c)"_s,
                u"[A][alpha] [B][beta] [C][gamma]\n\n[gamma]: https://news.gamma.co.uk/c\n[beta]: "
                u"http://beta.org\n"
                u"[alpha]: https://www.alpha.com/a\n"_s },
            { "name taken by a definition", u"[A](https://example.com)\n[example]: https://other.org\n"_s,
                u"[A][tag 2]\n[example]: https://other.org\n\n\n[tag 2]: https://example.com\n"_s },
            { "bare address", u"Go https://example.com/x now"_s,
                u"Go [][example] now\n\n[example]: https://example.com/x\n"_s },
            // Was: both links got the name "example", so the second resolved to the first's address.
            { "two links of one domain", u"[A](https://example.com/a) [B](https://example.com/b)"_s,
                u"[A][tag 2] [B][example]\n\n[example]: https://example.com/b\n[tag 2]: https://example.com/a\n"_s },
            // Was: the new definition lost to the old one of the same name that had no URL.
            { "name taken by a definition without a URL", u"[A](https://example.com)\n[example]: no url\n"_s,
                u"[A][tag 2]\n[example]: no url\n\n\n[tag 2]: https://example.com\n"_s },
            { "bare address at a line end", u"https://example.com\nNext"_s,
                u"[][example]\nNext\n\n[example]: https://example.com\n"_s },
            { "address inside a link title", u"[see https://a.org](https://b.org)"_s,
                u"[see https://a.org][b]\n\n[b]: https://b.org\n"_s },
            { "target with a title is no URL", u"[A](https://e.org \"T\")"_s, u"[A](https://e.org \"T\")"_s },
        });
}

TEST(LinkCommandsTest, ProposesNamesAfterTheDomain)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        { u"https://www.example.com/path"_s, u"example"_s },
        { u"http://example.org"_s, u"example"_s },
        // The path stays on the last piece, so a dot in it counts.
        { u"https://example.com/a.b/c"_s, u"com/a"_s },
        { u"https://bbc.co.uk"_s, u"bbc"_s },
        { u"https://localhost/x"_s, u"localhost/x"_s },
        { u"https://"_s, std::nullopt },
    };
    for (const auto& [address, name] : cases)
        EXPECT_EQ(LinkCommands::domainName(address), name) << address.toStdString();
}

TEST(LinkCommandsTest, InsertLinkPutsTheTemplateBeforeTheSelection)
{
    EngineEditor editor(u"a word b"_s, Range(2, 4));
    LinkCommands::insertLink(*editor.engine);
    EXPECT_EQ(editor.text(), u"a [title](url)word b"_s);
    EXPECT_EQ(editor.engine->selectedRange(), Range(3, 0));
    editor.undo();
    EXPECT_EQ(editor.text(), u"a word b"_s);
}

TEST(LinkCommandsTest, IncludedFilesGoInSeparatedByABlankLine)
{
    QTemporaryDir folder;
    auto file = [&folder](const QString& name) {
        QFile output(folder.filePath(name));
        EXPECT_TRUE(output.open(QIODevice::WriteOnly));
        output.write("text");
        return QUrl::fromLocalFile(output.fileName());
    };
    const QList<QUrl> files = { file(u"Chapter.fountain"_s), file(u"notes.xyz"_s) };

    EngineEditor editor(u"ab"_s, Range(1, 0));
    EXPECT_TRUE(LinkCommands::includeFiles(*editor.engine, editor.document.get(), true, files));
    const QString inserted = u"{{INCLUDE: Chapter.fountain}}\n\n"_s + files[1].toLocalFile();
    EXPECT_EQ(editor.text(), u"a"_s + inserted + u"b"_s);
    EXPECT_EQ(editor.engine->selectedRange(), Range(1 + inserted.size(), 0));
    EXPECT_TRUE(editor.document->includes().contains(u"Chapter.fountain"_s));
    editor.undo();
    EXPECT_EQ(editor.text(), u"ab"_s);

    // A text that cannot hold includes takes nothing and stores no bookmark.
    EngineEditor plain(u"ab"_s, Range(1, 0));
    EXPECT_FALSE(LinkCommands::includeFiles(*plain.engine, plain.document.get(), false, files));
    EXPECT_EQ(plain.text(), u"ab"_s);
    EXPECT_TRUE(plain.document->includes().isEmpty());
}

} // namespace LinkCommandsTests
