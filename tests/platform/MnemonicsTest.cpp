/*
 * Checks how key letters are put into button titles and read back out. A table of title lists goes
 * through the assigning call, one whole list at a time because the letters must differ within a
 * list; the second test takes marked titles apart again. Both rest on one notation: a single
 * ampersand stands before the key letter, a doubled one is a literal ampersand.
 */
#include "platform/Mnemonics.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

// The buttons shown together get distinct letters: the usual answers their customary one, the
// others the first free initial of a word, then any free letter.
TEST(MnemonicsTest, ButtonsShownTogetherGetDistinctLetters)
{
    const struct {
        const char* name;
        QStringList titles;
        QStringList marked;
    } cases[] = {
        { "a customary letter claimed before the order given", { u"Convert to .tarnwick"_s, u"Cancel"_s },
            { u"Convert &to .tarnwick"_s, u"&Cancel"_s } },
        { "the letter after an apostrophe starts no word", { u"Delete"_s, u"Don't Stop"_s },
            { u"&Delete"_s, u"Don't &Stop"_s } },
        { "same titles twice", { u"This File"_s, u"This File"_s, u"Cancel"_s },
            { u"&This File"_s, u"This &File"_s, u"&Cancel"_s } },
        { "no free letter left", { u"A"_s, u"a"_s }, { u"&A"_s, u"a"_s } },
        { "a literal ampersand shows as written", { u"Save & Close"_s }, { u"&Save && Close"_s } },
        { "a given mark is kept and its letter taken", { u"Clear All"_s, u"&Cancel"_s },
            { u"Clear &All"_s, u"&Cancel"_s } },
        { "a customary title whose letter is taken falls back", { u"&Close"_s, u"Cancel"_s },
            { u"&Close"_s, u"C&ancel"_s } },
    };
    // In the first row Cancel takes C although it comes second, so Convert moves on to the T of
    // "to".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mnemonics::assign(c.titles), c.marked);
    }
}

TEST(MnemonicsTest, AMarkedTitleReadsBackAsItsKeyAndPlainText)
{
    EXPECT_EQ(Mnemonics::key(u"Keep This &Version"_s), u'V');
    EXPECT_EQ(Mnemonics::plain(u"Keep This &Version"_s), u"Keep This Version"_s);
    // The key is upper case though the title has a small s.
    EXPECT_EQ(Mnemonics::key(u"&save && close"_s), u'S');
    EXPECT_EQ(Mnemonics::plain(u"&save && close"_s), u"save & close"_s);
    EXPECT_TRUE(Mnemonics::key(u"Save && Close"_s).isNull());
}
