/*
 * Checks one pasteboard interface over two stores: the general pasteboard, shared by the whole
 * application, and a drag's QMimeData passed in by the caller. Writes add types side by side until
 * clearContents starts afresh, so the tests write, read back, clear and write again.
 */
#include "platform/widgets/Pasteboard.h"

#include <gtest/gtest.h>

#include <QMimeData>

using namespace tw;
using namespace Qt::StringLiterals;

TEST(PasteboardTest, TheGeneralPasteboardKeepsEachTypeWrittenSinceItWasCleared)
{
    Pasteboard pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    // Null, not merely empty: having no string differs from holding an empty one.
    EXPECT_TRUE(pasteboard.string().isNull());
    EXPECT_TRUE(pasteboard.strings().isEmpty());

    pasteboard.setString(u"INT. HOUSE - DAY\r\n"_s);
    pasteboard.setData(u"application/x-tarnwick-bin-card"_s, "card text");
    EXPECT_EQ(pasteboard.string(), u"INT. HOUSE - DAY\r\n"_s);
    EXPECT_EQ(pasteboard.data(u"application/x-tarnwick-bin-card"_s), QByteArray("card text"));
    EXPECT_TRUE(pasteboard.hasType(Pasteboard::stringType()));

    // Declaring one type again empties the others.
    pasteboard.clearContents();
    pasteboard.setData(Pasteboard::rtfType(), "{\\rtf1 x}");
    EXPECT_FALSE(pasteboard.hasType(Pasteboard::stringType()));
    EXPECT_FALSE(pasteboard.hasType(u"application/x-tarnwick-bin-card"_s));
    // A second handle reads the same data, so the contents belong to the shared pasteboard and not
    // to the handle.
    EXPECT_EQ(Pasteboard::general().data(Pasteboard::rtfType()), QByteArray("{\\rtf1 x}"));
}

TEST(PasteboardTest, ADragCarriesSeveralStringsInOrderAndFileAddresses)
{
    QMimeData data;
    Pasteboard drag(&data);
    drag.setURLs({ QUrl::fromLocalFile(u"/tmp/a.png"_s) });
    EXPECT_EQ(drag.urls(), QList<QUrl> { QUrl::fromLocalFile(u"/tmp/a.png"_s) });

    drag.clearContents();
    drag.setStrings({ u"![](assets/a.png)"_s, u"{{include: b.fountain}}"_s, u"third"_s });
    EXPECT_EQ(
        drag.strings(), (QStringList { u"![](assets/a.png)"_s, u"{{include: b.fountain}}"_s, u"third"_s }));
    // A reader that knows only plain text gets the strings joined by newlines, in their order.
    EXPECT_EQ(data.text(), u"![](assets/a.png)\n{{include: b.fountain}}\nthird"_s);

    // A plain string replaces the list; a reader of string objects then sees that one.
    drag.setString(u"only"_s);
    EXPECT_EQ(drag.strings(), QStringList { u"only"_s });
}
