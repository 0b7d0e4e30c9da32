/*
 * Exercises how XMLDocument cleans text and turns a node tree into bytes. One test feeds strings
 * through the character filter and compares the results. The other builds a small tree, writes it
 * in both formats and passes each result to isWellFormedXML, so the output is checked as literal
 * text and as parseable XML.
 */
#include "InterchangeTestSupport.h"

#include "interchange/XMLDocument.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

TEST(XMLDocumentTest, DropsCharactersXMLCannotCarry)
{
    struct Case {
        QString input;
        QString expected;
    };
    // A surrogate pair such as U+1F600 survives whole, while either half alone is dropped. The
    // spaces on both sides of the half stay, hence two spaces in the expected text.
    const QList<Case> cases = {
        { u"plain"_s, u"plain"_s },
        { u"tab\tlf\ncr\r"_s, u"tab\tlf\ncr\r"_s },
        { QString(QChar(0)) + u"a\u0001\u0008\u000B\u000C\u001Fb"_s, u"ab"_s },
        { u"x\uFFFE\uFFFFy"_s, u"xy"_s },
        { u"pair \U0001F600 ok"_s, u"pair \U0001F600 ok"_s },
        { u"lone "_s + QChar(0xD83D) + u" high"_s, u"lone  high"_s },
        { u"lone "_s + QChar(0xDE00) + u" low"_s, u"lone  low"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLDocument::legalCharacters(c.input), c.expected);
}

TEST(XMLDocumentTest, SerialisesEscapedAndWellFormed)
{
    XMLNodePtr root = XMLNode::element(u"root"_s);
    root->setAttribute(u"b"_s, u"quote \" and <tag> & \u0002"_s);
    root->setAttribute(u"a"_s, u"first"_s);
    // Setting b again replaces its value but keeps its place, so b is still written before a.
    root->setAttribute(u"b"_s, u"replaced & <kept>\u0002"_s);
    XMLNodePtr text = root->addElement(u"t"_s);
    text->addText(u"1 < 2 && \u0007bell"_s);
    root->addElement(u"empty"_s);
    // Even a null text counts as content: this element is written as an open and a close tag,
    // unlike the childless one above.
    root->addElement(u"blank"_s)->addText(QString());
    XMLDocument document(root);
    document.setStandalone(true);

    const QByteArray compact = document.xmlData(XMLDocument::Format::Compact);
    EXPECT_EQ(QString::fromUtf8(compact),
        QString::fromUtf8(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root b=\"replaced &amp; "
            "&lt;kept&gt;\" "
            "a=\"first\"><t>1 &lt; 2 &amp;&amp; bell</t><empty/><blank></blank></root>"))
        << compact.constData();
    EXPECT_TRUE(isWellFormedXML(compact));
    const QByteArray pretty = document.xmlData(XMLDocument::Format::PrettyPrint);
    // Indentation goes around an element that holds text, not inside it, where it would become
    // part of the text.
    EXPECT_TRUE(pretty.contains("\n    <t>1 &lt; 2 &amp;&amp; bell</t>\n"));
    EXPECT_TRUE(isWellFormedXML(pretty));
}
