/*
 * Compares the whole output of HTMLConverter with literal strings, so a changed tag, escape or
 * line feed fails. One table of inputs runs through asHTML, and a second test pins the page that
 * htmlPage builds around converted text. Both functions are called on the class itself, so no row
 * depends on an earlier one.
 */
#include "interchange/HTMLConverter.h"

#include <gtest/gtest.h>

#include <QList>

using namespace tw;

using namespace Qt::StringLiterals;

TEST(HTMLConverterTest, ConvertsMarkupAsDocumented)
{
    struct Case {
        QString input;
        QString expected;
    };
    // Several rows pin what happens at an edge. Empty input gives an empty string, not an empty
    // paragraph. A backslash before ** stops the bold and stays in the output. Of three line
    // feeds, the first two end the paragraph and the third becomes a <br> that opens the next one.
    // &AMP; counts as an ampersand already escaped, while the & of &lt; is escaped again.
    const QList<Case> cases = {
        { u""_s, u""_s },
        { u"**bold** and *it* and _u_"_s,
            u"<p><strong>bold</strong> and <em>it</em> and <u>u</u></p>\n\n"_s },
        { u"** not bold**"_s, u"<p><em>* not bold</em>*</p>\n\n"_s },
        { u"\\**x**"_s, u"<p>\\**x**</p>\n\n"_s },
        { u"*a*b*"_s, u"<p><em>a</em>b*</p>\n\n"_s },
        { u"__double__"_s, u"<p><u>double</u></p>\n\n"_s },
        { u"> centred <"_s, u"<p><p style='text-align:center;'>centred</p></p>\n\n"_s },
        { u"> quoted"_s, u"<p><blockquote> quoted</blockquote></p>\n\n"_s },
        { u"[site](x/y 'title')"_s, u"<p><a href='x/y'>site</a></p>\n\n"_s },
        { u"![img](a.png)"_s, u"<p>![img](a.png)</p>\n\n"_s },
        { u"## Act One"_s, u"<p><h2>Act One</h2></p>\n\n"_s },
        { u"####### x"_s, u"<p>####### x</p>\n\n"_s },
        { u"a\n===\nb"_s, u"<p>a<br>\n<hr><br>\nb</p>\n\n"_s },
        { u"x &lt; y"_s, u"<p>x &amp;lt; y</p>\n\n"_s },
        { u"A & B &AMP; C"_s, u"<p>A &amp; B &amp; C</p>\n\n"_s },
        { u"a\nb"_s, u"<p>a<br>\nb</p>\n\n"_s },
        { u"a\n\n\nb"_s, u"<p>a</p>\n\n<p><br>\nb</p>\n\n"_s },
        { u"a\n"_s, u"<p>a<br>\n</p>\n\n"_s },
        { u"a\n\nb"_s, u"<p>a</p>\n\n<p>b</p>\n\n"_s },
        { u"**multi\nline**"_s, u"<p>**multi<br>\nline**</p>\n\n"_s },
        { u"Caf\u00e9 <b>raw</b>"_s, u"<p>Caf\u00e9 <b>raw</b></p>\n\n"_s },
        // Matches that touch each other, a character outside the BMP and the text's end: every
        // step rewrites its matches front to back, and the text between them must come through
        // once and in order.
        { u"***x*** **a** **b** *a*b* _u_ __v__[l](h)[m](i 't')\u00e9\U0001F600**c**"_s,
            u"<p><strong><em>x</strong></em> <strong>a</strong> <strong>b</strong> <em>a</em>b* <u>u</u> "
            u"<u>v</u><a href='h'>l</a><a href='i'>m</a>\u00e9\U0001F600<strong>c</strong></p>\n\n"_s },
        { u"# One *a*\n> **b** <\n> [q](r) &\n###### Six\n=== \n===\n_u_\n**z**"_s,
            u"<p><h1>One <em>a</em></h1><br>\n<p style='text-align:center;'><strong>b</strong></p><br>\n"
            u"<blockquote> <a href='r'>q</a> &amp;</blockquote><br>\n<h6>Six</h6><br>\n=== <br>\n<hr><br>\n"
            u"<u>u</u><br>\n<strong>z</strong></p>\n\n"_s },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the input is
    // printed to tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(HTMLConverter::asHTML(c.input), c.expected) << qPrintable(c.input);
}

TEST(HTMLConverterTest, PageDeclaresUTF8)
{
    // Three line feeds stand before </body>: two close the converted paragraph and one belongs to
    // the page.
    EXPECT_EQ(HTMLConverter::htmlPage(u"Hi"_s),
        u"<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n<p>Hi</p>\n\n\n</body>\n</html>"_s);
}
