/*
 * Feeds FDX documents to TWFDXParser and compares the Fountain text it returns, along with the
 * completeness flag and warnings the parser holds afterwards. Small builders assemble the XML from
 * paragraph fragments, and a one-line reader parses it where only the text matters. Tests that
 * also look at the outcome keep a named parser, because its state can be asked for only after the
 * parse call. Each parse gets a fresh parser, so no case sees the state of another. Two further
 * builders generate oversized input, which is also passed to ImportedFDXDocument to check that
 * both entry points refuse it for the same reason.
 */
#include "InterchangeTestSupport.h"

#include "imports/ImportedFDXDocument.h"
#include "interchange/TWFDXParser.h"
#include "interchange/TWFDXWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The paragraphs go in unescaped, so a caller can pass any markup, broken markup included, and has
// to write "&" and "<" as entities itself. Other tests cut "</Content>" and the encoding attribute
// out of the result by exact text, so changing the spelling here would silently turn those
// replacements into no-ops.
QByteArray fdxWithBody(const QString& paragraphs)
{
    return (
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"2\">\n<Content>\n"_s
        + paragraphs + u"\n</Content>\n</FinalDraft>\n"_s)
        .toUtf8();
}

// `extra` is placed directly after the closing quote of the type, so it must start with a blank,
// as in " StartsNewPage=\"Yes\"". `text` is not escaped either: "Tom &amp; Jerry" reaches the
// parser as an entity reference.
QString paragraph(const QString& type, const QString& text, const QString& extra = QString())
{
    return u"<Paragraph Type=\""_s + type + u"\""_s + extra + u"><Text>"_s + text
        + u"</Text></Paragraph>\n"_s;
}

// The parser is gone when this returns, so a partial import looks the same as a complete one here.
// Use a named parser where isComplete() or a warning matters.
QString read(const QByteArray& data)
{
    TWFDXParser parser;
    return parser.parseData(data);
}

} // namespace

// The comparison is exact, so the cases also fix the spacing: a cue, its parenthetical and its
// dialogue are joined by single line feeds, other paragraphs by an empty line, and nothing follows
// the last one. An empty paragraph must not add a second empty line.
TEST(TWFDXParserTest, BodyParagraphsBecomeFountain)
{
    struct Case {
        const char* name;
        QString body;
        QString expected;
    };
    // Some cases fix several effects at once. "New Act" gets a page break, capitals, underline and
    // centring, while a teaser opening the document gets no page break. A note inside a heading is
    // put in capitals with it, so "n" comes back as "[[N]]". "&gt; THE END &lt;" shows that the
    // "!" mark is chosen from the decoded text, since the raw entities would not read as centred
    // text.
    const QList<Case> cases = {
        { "scene, action, cue, dialogue",
            paragraph(u"Scene Heading"_s, u"int. house - day"_s) + paragraph(u"Action"_s, u"He enters."_s)
                + paragraph(u"Character"_s, u"john"_s) + paragraph(u"Dialogue"_s, u"Hi."_s),
            u"INT. HOUSE - DAY\n\nHe enters.\n\nJOHN\nHi."_s },
        { "parenthetical follows its cue",
            paragraph(u"Character"_s, u"ann"_s) + paragraph(u"Parenthetical"_s, u"(beat)"_s)
                + paragraph(u"Dialogue"_s, u"No."_s),
            u"ANN\n(beat)\nNo."_s },
        { "heading without INT. or EXT. is forced", paragraph(u"Scene Heading"_s, u"the hallway"_s),
            u".THE HALLWAY"_s },
        { "I/E. is forced", paragraph(u"Scene Heading"_s, u"I/E. CAR"_s), u".I/E. CAR"_s },
        { "INT./EXT. is not forced", paragraph(u"Scene Heading"_s, u"INT./EXT. CAR"_s), u"INT./EXT. CAR"_s },
        { "StartsNewPage on action",
            paragraph(u"Action"_s, u"a"_s) + paragraph(u"Action"_s, u"b"_s, u" StartsNewPage=\"Yes\""_s),
            u"a\n\n===\n\nb"_s },
        // A page break cannot stand inside a speech: it ends the speech, and the rest has no cue.
        { "StartsNewPage on dialogue",
            paragraph(u"Character"_s, u"ann"_s)
                + paragraph(u"Dialogue"_s, u"b"_s, u" StartsNewPage=\"Yes\""_s),
            u"ANN\n\n===\n\nb"_s },
        { "New Act", paragraph(u"Action"_s, u"a"_s) + paragraph(u"New Act"_s, u"act two"_s),
            u"a\n\n===\n\n> _ACT TWO_ <"_s },
        { "Teaser and End Of Act",
            paragraph(u"Teaser/Act One"_s, u"teaser"_s) + paragraph(u"End Of Act"_s, u"end"_s),
            u"> _TEASER_ <\n\n> _END_ <"_s },
        { "Shot is upper-cased", paragraph(u"Shot"_s, u"close on bell"_s), u"CLOSE ON BELL"_s },
        { "bold italic run",
            u"<Paragraph Type=\"Action\"><Text Style=\"Bold+Italic\">Run!</Text></Paragraph>"_s,
            u"***Run!***"_s },
        { "underline run", u"<Paragraph Type=\"Action\"><Text Style=\"Underline\">Run!</Text></Paragraph>"_s,
            u"_Run!_"_s },
        { "AllCaps adds nothing",
            u"<Paragraph Type=\"Action\"><Text Style=\"AllCaps\">Run!</Text></Paragraph>"_s, u"Run!"_s },
        { "unknown type is a paragraph of its own",
            paragraph(u"Action"_s, u"a"_s) + paragraph(u"General"_s, u"b"_s), u"a\n\nb"_s },
        { "transition ending in TO:", paragraph(u"Transition"_s, u"cut to:"_s), u"CUT TO:"_s },
        { "other transitions are forced", paragraph(u"Transition"_s, u"fade out."_s), u"> FADE OUT."_s },
        // Lines that Fountain would read as another kind get the mark that keeps their kind.
        { "action that reads as a heading", paragraph(u"Action"_s, u"INT. STAYS ACTION"_s),
            u"!INT. STAYS ACTION"_s },
        { "action starting with the action mark", paragraph(u"Action"_s, u"!INT. STAYS ACTION"_s),
            u"!!INT. STAYS ACTION"_s },
        { "action whose first line reads as a cue", paragraph(u"Action"_s, u"BOB\nleaves."_s),
            u"!BOB\nleaves."_s },
        { "action lines that read as a transition or centred text",
            paragraph(u"Action"_s, u"He waits.\nFADE TO:\n&gt; THE END &lt;"_s),
            u"He waits.\n!FADE TO:\n!> THE END <"_s },
        { "blanks after a name are not part of it",
            paragraph(u"Character"_s, u"bob  "_s) + paragraph(u"Dialogue"_s, u"Hi."_s), u"BOB\nHi."_s },
        { "a name that would not read as a cue",
            paragraph(u"Character"_s, u"fade to:"_s) + paragraph(u"Dialogue"_s, u"Hi."_s),
            u"@FADE TO:\nHi."_s },
        { "a paragraph without a type continues the one before",
            paragraph(u"Action"_s, u"BOB"_s) + u"<Paragraph><Text>leaves.</Text></Paragraph>"_s,
            u"!BOB\nleaves."_s },
        { "empty paragraphs write nothing",
            paragraph(u"Action"_s, u"a"_s) + paragraph(u"Action"_s, QString())
                + paragraph(u"Action"_s, u"b"_s),
            u"a\n\nb"_s },
        { "an empty cue still ends the speech before it",
            paragraph(u"Character"_s, u"ann"_s) + paragraph(u"Dialogue"_s, u"Hi."_s)
                + paragraph(u"Character"_s, QString()) + paragraph(u"Dialogue"_s, u"There."_s),
            u"ANN\nHi.\n\nThere."_s },
        { "entities", paragraph(u"Action"_s, u"Tom &amp; Jerry &lt;3"_s), u"Tom & Jerry <3"_s },
        { "emphasis wraps a run delivered in pieces once",
            u"<Paragraph Type=\"Action\"><Text Style=\"Bold\">Tom &amp; Jerry</Text></Paragraph>"_s,
            u"**Tom & Jerry**"_s },
        { "white space stays outside the emphasis",
            u"<Paragraph Type=\"Action\"><Text>a</Text><Text Style=\"Bold\"> b </Text><Text>c</Text></Paragraph>"_s,
            u"a **b** c"_s },
        { "script note inside a paragraph",
            u"<Paragraph Type=\"Action\"><Text>Before </Text><ScriptNote><Paragraph><Text>a "
            u"note</Text></Paragraph>"
            "</ScriptNote><Text> after</Text></Paragraph>"_s,
            u"Before [[a note]] after"_s },
        { "script note in a scene heading keeps the heading forced as a whole",
            u"<Paragraph Type=\"Scene Heading\"><Text>int. "
            u"a</Text><ScriptNote><Paragraph><Text>n</Text></Paragraph>"
            "</ScriptNote><Text> - day</Text></Paragraph>"_s,
            u"INT. A[[N]] - DAY"_s },
        { "CDATA text", u"<Paragraph Type=\"Action\"><Text><![CDATA[a < b]]></Text></Paragraph>"_s,
            u"a < b"_s },
        { "text outside Text is ignored", u"<Paragraph Type=\"Action\">loose<Text>kept</Text></Paragraph>"_s,
            u"kept"_s },
    };
    // EXPECT rather than ASSERT, so one failing case is reported by name and the rest still run.
    for (const Case& c : cases)
        EXPECT_EQ(read(fdxWithBody(c.body)), c.expected) << c.name;
}

// A body ending in a scene heading used to add a "." line for every untyped paragraph after it
// (title page, header, footer).
TEST(TWFDXParserTest, TrailingSceneHeadingAddsNoDotLines)
{
    // The last body paragraph is the heading, so the untyped paragraphs the writer puts after the
    // body follow it directly.
    const QByteArray data = TWFDXWriter::fdxDataForFountainText(
        u"Title: T\nAuthor: A\n\nEXT. ROAD - DAY\n\nThe end.\n\nINT. CAR - NIGHT\n"_s);
    TWFDXParser parser;
    const QString text = parser.parseData(data);
    // The way through writer and parser is not an identity: "Credit: by" is added to the title
    // page, and the line feed at the end is dropped.
    EXPECT_EQ(text, u"Title: T\nCredit: by\nAuthor: A\n\nEXT. ROAD - DAY\n\nThe end.\n\nINT. CAR - NIGHT"_s);
    EXPECT_FALSE(text.contains(u"\n."_s));
    EXPECT_TRUE(parser.isComplete());
}

TEST(TWFDXParserTest, TitlePageValuesAreTakenByPosition)
{
    // The paragraphs carry no keys, so only their order tells what they are. The blank and the
    // empty value are passed over without using up a place: of the five left, the first three
    // become title, credit and author, and the other two go to Info, each on an indented line.
    QString titlePage;
    for (const QString& value :
        { u"My Film"_s, u" "_s, u"by"_s, u"A. Writer"_s, u""_s, u"Based on the novel"_s, u"Agent"_s })
        titlePage += u"<Paragraph Alignment=\"Center\"><Text>"_s + value + u"</Text></Paragraph>"_s;
    // The title page stands after the body in the file, yet has to come first in the Fountain
    // text.
    const QByteArray data = (u"<FinalDraft><Content>"_s + paragraph(u"Action"_s, u"Body."_s)
        + u"</Content><TitlePage><Content>"_s + titlePage + u"</Content></TitlePage></FinalDraft>"_s)
                                .toUtf8();
    EXPECT_EQ(read(data),
        u"Title: My Film\nCredit: by\nAuthor: A. Writer\nInfo:\n\tBased on the novel\n\tAgent\n\nBody."_s);
}

// A value of several lines used to be written after its key with the later lines unindented,
// which Fountain does not read as part of the title page.
TEST(TWFDXParserTest, MultiLineTitlePageValueIsIndented)
{
    // The line feed is inside a single Text element, so both lines belong to the first value.
    // Counted as two values, "Line two" would land under Credit.
    const QByteArray data
        = u"<FinalDraft><TitlePage><Content><Paragraph><Text>Line one\nLine two</Text></Paragraph></Content></TitlePage></FinalDraft>"_s
              .toUtf8();
    // Without a body, the empty line that closes the title page is still written.
    EXPECT_EQ(read(data), u"Title:\n\tLine one\n\tLine two\n\n"_s);
}

TEST(TWFDXParserTest, FileOfAnotherProgramReadsAsExpected)
{
    TWFDXParser parser;
    // parse() takes a path, where parseData() takes the bytes themselves.
    const QString text = parser.parse(TestSupport::dataPath(u"interchange/other-program.fdx"_s));
    EXPECT_EQ(text, readFixture(u"other-program.fountain"_s)) << qPrintable(text);
    EXPECT_TRUE(parser.isComplete());
}

// Empty text alone does not tell what happened. A file that cannot be opened is incomplete, while
// well-formed XML of another kind is complete and simply holds no screenplay, so a caller has to
// ask isComplete() as well.
TEST(TWFDXParserTest, UnreadableAndForeignFilesGiveEmptyText)
{
    TWFDXParser missing;
    // A null QString compares equal to an empty one, so these checks accept either.
    EXPECT_EQ(missing.parse(TestSupport::temporaryHome() + u"/no-such-file.fdx"_s), u""_s);
    EXPECT_FALSE(missing.isComplete());

    TWFDXParser foreign;
    EXPECT_EQ(foreign.parseData("<?xml version=\"1.0\"?><html><body><p>Hello</p></body></html>"), u""_s);
    EXPECT_TRUE(foreign.isComplete());

    TWFDXParser empty;
    EXPECT_EQ(empty.parseData(QByteArray()), u""_s);

    // Text only in external entities is never loaded; the file is unreadable, not empty.
    const QByteArray declarations
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY body SYSTEM "
          "\"file:///etc/hostname\"><!ENTITY more SYSTEM \"https://a.example/x\">]>\n";
    TWFDXParser external;
    EXPECT_EQ(
        external.parseData(declarations
            + "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&body;</Text></Paragraph>"
              "<Paragraph Type=\"Action\"><Text>&more;&body;</Text></Paragraph></Content></FinalDraft>"),
        u""_s);
    // ASSERT, because the next check dereferences the warning, which an import that came out
    // complete need not have.
    ASSERT_FALSE(external.isComplete());
    // "body" is referenced twice but listed once.
    EXPECT_TRUE(external.warning()->contains(u"external entities (body, more)"_s))
        << external.warning()->toStdString();
    // Beside text of its own, an unloaded entity is only left out.
    TWFDXParser mixed;
    EXPECT_TRUE(
        mixed
            .parseData(declarations
                + "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Kept. &body;</Text></Paragraph>"
                  "</Content></FinalDraft>")
            .contains(u"Kept."_s));
    EXPECT_TRUE(mixed.isComplete());
}

// A damaged file used to come back as an ordinary, apparently complete import.
TEST(TWFDXParserTest, MalformedFileReturnsWhatWasReadWithAWarning)
{
    // The last Text and Paragraph are left open and "</Content>" is removed, so the first end tag
    // the parser meets there is "</FinalDraft>", which does not match the open element.
    const QByteArray data = fdxWithBody(paragraph(u"Scene Heading"_s, u"INT. A - DAY"_s)
        + paragraph(u"Action"_s, u"Kept."_s) + u"<Paragraph Type=\"Action\"><Text>Lost"_s)
                                .replace("</Content>", "");
    TWFDXParser parser;
    const QString text = parser.parseData(data);
    EXPECT_FALSE(parser.isComplete());
    ASSERT_TRUE(parser.warning().has_value());
    // Paragraphs that were closed before the error are kept, and the one still open is dropped.
    // The warning is also written into the text as a Fountain note, so it stays with the imported
    // document.
    EXPECT_TRUE(text.startsWith(u"INT. A - DAY\n\nKept.\n\n[[Import incomplete"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(*parser.warning()));
    EXPECT_FALSE(text.contains(u"Lost"_s));
}

TEST(TWFDXParserTest, ExternalEntityIsNeverLoaded)
{
    const QString secretPath = TestSupport::temporaryHome() + u"/secret.txt"_s;
    // The file must really exist: otherwise its content would be absent from the result for the
    // wrong reason, and the test would prove nothing.
    ASSERT_TRUE(writeFile(secretPath, "TOP-SECRET-CONTENT"));
    const QByteArray data = (u"<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY xxe SYSTEM \"file://"_s
        + secretPath + u"\">]>\n<FinalDraft><Content>"_s + paragraph(u"Action"_s, u"Before &xxe; after"_s)
        + u"</Content></FinalDraft>"_s)
                                .toUtf8();
    TWFDXParser parser;
    const QString text = parser.parseData(data);
    EXPECT_FALSE(text.contains(u"TOP-SECRET"_s));
    EXPECT_TRUE(text.startsWith(u"Before"_s)) << qPrintable(text);
}

TEST(TWFDXParserTest, EntityBombIsNotExpanded)
{
    // Each level refers ten times to the one below: e1 is 10 copies of e0, e2 is 100, and e9 would
    // be 1,000,000,000.
    QString declarations = u"<!ENTITY e0 \"lollollollollollollollollollol\">"_s;
    for (int level = 1; level <= 9; ++level) {
        QString expansion;
        for (int i = 0; i < 10; ++i)
            expansion += u"&e"_s + QString::number(level - 1) + u';';
        declarations += u"<!ENTITY e"_s + QString::number(level) + u" \""_s + expansion + u"\">"_s;
    }
    // "Safe." comes before the reference to e9, which lets the test check that text read before
    // the refusal is kept.
    const QByteArray data = (u"<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft ["_s + declarations
        + u"]>\n<FinalDraft><Content>"_s + paragraph(u"Action"_s, u"Safe."_s)
        + paragraph(u"Action"_s, u"&e9;"_s) + u"</Content></FinalDraft>"_s)
                                .toUtf8();
    TWFDXParser parser;
    const QString text = parser.parseData(data);
    EXPECT_FALSE(parser.isComplete());
    // The bound leaves room for a warning after "Safe." but not for an expansion of any real
    // depth.
    EXPECT_LT(text.size(), 2000);
    EXPECT_TRUE(text.startsWith(u"Safe."_s)) << qPrintable(text.left(200));
}

TEST(TWFDXParserTest, EncodingComesFromMarkOrDeclaration)
{
    // The bytes E9 and E8 are not valid UTF-8 where they stand, so decoding this as UTF-8 could
    // not give the expected letters.
    const QByteArray latin1
        = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><FinalDraft><Content>"
          "<Paragraph Type=\"Action\"><Text>Caf\xe9 cr\xe8me</Text></Paragraph></Content></FinalDraft>";
    EXPECT_EQ(read(latin1), u"Caf\u00e9 cr\u00e8me"_s);

    // The text still declares UTF-8, so this case also shows that the byte order mark wins over
    // the declaration.
    const QString utf16Text
        = QString::fromUtf8(fdxWithBody(paragraph(u"Action"_s, u"Gr\u00fc\u00dfe \U0001F600"_s)));
    QByteArray utf16("\xff\xfe");
    // size() counts UTF-16 units, not characters: the emoji is a surrogate pair and counts as two,
    // so twice the size is the right number of bytes. utf16() gives the machine's own byte order,
    // which agrees with the mark FF FE on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    EXPECT_EQ(read(utf16), u"Gr\u00fc\u00dfe \U0001F600"_s);

    // 93 and 94 are curly quotes in Windows-1252, but control characters in Latin-1 and stray
    // continuation bytes in UTF-8, so only the first reading gives the expected text.
    const QByteArray undeclared1252
        = "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>\x93quoted\x94</Text>"
          "</Paragraph></Content></FinalDraft>";
    EXPECT_EQ(read(undeclared1252), u"\u201cquoted\u201d"_s);
}

TEST(TWFDXParserTest, StrayControlCharactersDoNotEndTheImport)
{
    TWFDXParser parser;
    const QString text = parser.parseData(
        fdxWithBody(paragraph(u"Action"_s, u"a\u0001b\u0008c"_s) + paragraph(u"Action"_s, u"Next."_s)));
    EXPECT_EQ(text, u"abc\n\nNext."_s);
    EXPECT_TRUE(parser.isComplete());
}

namespace {

// Many references to one entity of 1,000 characters: each is within the per-entity limit, all
// together about 300 MB of text from under 1 MB of file.
QByteArray entityAmplification(int references)
{
    QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE FinalDraft [<!ENTITY a \""
        + QByteArray(1000, 'x') + "\">]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>";
    // Each "&a;" is three bytes, so reserving up front spares the loop repeated reallocation.
    data.reserve(data.size() + references * 3 + 64);
    for (int i = 0; i < references; ++i)
        data.append("&a;");
    return data + "</Text></Paragraph></Content></FinalDraft>";
}

QByteArray manyAttributes(int count)
{
    QByteArray data
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft><Content><Paragraph Type=\"Action\"";
    // The names are numbered because XML forbids the same attribute twice on one element; repeated
    // names would make the file malformed and hide the limit under test. With Type, the element
    // has count + 1 attributes.
    for (int i = 0; i < count; ++i)
        data.append(" a" + QByteArray::number(i) + "=\"1\"");
    return data + "><Text>Hello.</Text></Paragraph></Content></FinalDraft>";
}

} // namespace

// 900 KB of references expanded to 300 MB of text and 1.8 GB of memory.
TEST(TWFDXParserTest, HostileFilesEndWithAClearError)
{
    const struct {
        const char* name;
        QByteArray data;
        const char* reason;
    } cases[] = {
        { "entity amplification", entityAmplification(300000), "expand to more than 64 MB" },
        { "100,000 attributes", manyAttributes(100000), "more than 1024 attributes" },
    };
    for (const auto& c : cases) {
        TWFDXParser parser;
        // Unlike a file that breaks off in the middle, a file over a limit gives no partial text:
        // the reason is found only in the warning.
        EXPECT_EQ(parser.parseData(c.data), QString()) << c.name;
        ASSERT_TRUE(parser.warning()) << c.name;
        EXPECT_TRUE(parser.warning()->contains(QString::fromUtf8(c.reason)))
            << parser.warning()->toStdString();

        Error error;
        // The same data goes through the other entry point, which reports by its return value and
        // `error` and has to name the same reason.
        EXPECT_FALSE(ImportedFDXDocument::fountainText(c.data, &error)) << c.name;
        EXPECT_TRUE(error.localizedDescription.contains(QString::fromUtf8(c.reason)))
            << error.localizedDescription.toStdString();
    }
}

TEST(TWFDXParserTest, FilesJustWithinTheLimitsAreRead)
{
    // Entities used moderately, and an element with a few hundred attributes, are still read.
    QByteArray entities = entityAmplification(1000);
    // 1,000 references of 1,000 characters make 1,000,000, well under 64 MB. The exact size shows
    // that no character was lost and no note was added.
    EXPECT_EQ(read(entities).size(), 1000 * 1000);
    EXPECT_EQ(read(manyAttributes(500)), u"Hello."_s);
    // Quotes, comments and a CDATA section holding "=" and "&a;" are not counted as markup.
    const QByteArray tricky
        = "<?xml version=\"1.0\"?><!-- a=b a=b &a; --><FinalDraft><Content>"
          "<Paragraph Type=\"Action\" Note=\"x=y &amp; z\"><Text><![CDATA[p=q &a;]]></Text>"
          "</Paragraph></Content></FinalDraft>";
    // No entity "a" is declared in this file, so taking the "&a;" in the CDATA section for a
    // reference could not give this text.
    EXPECT_EQ(read(tricky), u"p=q &a;"_s);
}

// One invalid byte made the whole file read as Windows-1252 ("Café" became "CafÃ©").
TEST(TWFDXParserTest, OneBadByteInUTF8KeepsTheOtherCharacters)
{
    // A lone FF byte cannot come out of a QString converted to UTF-8, so "BAD" holds its place and
    // is swapped once the document is bytes.
    const QByteArray declared
        = fdxWithBody(paragraph(u"Action"_s, u"Caf\u00e9 BAD"_s)).replace("BAD", "\xff");
    // replace() changes the array it is called on, so it works on a copy and `declared` keeps its
    // encoding.
    const QByteArray undeclared = QByteArray(declared).replace("encoding=\"UTF-8\"", "");
    for (const QByteArray& data : { declared, undeclared }) {
        TWFDXParser parser;
        // Only the bad byte becomes U+FFFD. The damage is reported by decodingWarning() alone, and
        // the import still counts as complete.
        EXPECT_EQ(parser.parseData(data), u"Caf\u00e9 \ufffd"_s);
        EXPECT_TRUE(parser.decodingWarning());
        EXPECT_TRUE(parser.isComplete());
    }
    // Without any valid UTF-8 sequence the bytes are Windows-1252, as before.
    TWFDXParser legacy;
    // E9 followed by "<" is not a UTF-8 sequence and the rest is ASCII, so nothing speaks for
    // UTF-8. Falling back to Windows-1252 raises no decoding warning.
    EXPECT_EQ(legacy.parseData("<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Caf\xe9</Text>"
                               "</Paragraph></Content></FinalDraft>"),
        u"Caf\u00e9"_s);
    EXPECT_FALSE(legacy.decodingWarning());
}
