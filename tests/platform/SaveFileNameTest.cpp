/*
 * Checks the rule that gives a chosen path the extension of the type being saved. A name that
 * already ends in one of the type's extensions is kept as typed; otherwise the first extension of
 * the list is appended, and nothing the user typed is replaced. Each case is also run through the
 * function twice, since a written name must come back unchanged.
 */
#include "platform/SaveFileName.h"

#include <gtest/gtest.h>

using namespace tw;

// A save panel for one type writes files named for that type; a name typed with another
// extension used to be written as it was ("dock.fountain" held a zip package).
TEST(SaveFileNameTest, ANameKeepsAnExtensionOfThePanelsTypeAndGetsTheFirstOtherwise)
{
    const QStringList tarnwick = { QStringLiteral("tarnwick") };
    // The order matters: any of the three is accepted, but "md" is the one added.
    const QStringList markdown
        = { QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown") };
    const QStringList pdf = { QStringLiteral("pdf") };
    // Only the part after the last dot of the file name counts, compared as a whole and without
    // regard to case. So "Dock.TARNWICK" is kept, while "mytarnwick" has no dot and "notes.amd"
    // merely ends in the letters "md". The dot in the folder "a.b" is no extension, and the final
    // dot of "dock." is used instead of doubled.
    const struct {
        QString chosen;
        QStringList extensions;
        QString written;
    } cases[] = {
        { QStringLiteral("/home/a/dock.fountain"), tarnwick,
            QStringLiteral("/home/a/dock.fountain.tarnwick") },
        { QStringLiteral("/home/a/dock"), tarnwick, QStringLiteral("/home/a/dock.tarnwick") },
        { QStringLiteral("/home/a/dock.tarnwick"), tarnwick, QStringLiteral("/home/a/dock.tarnwick") },
        { QStringLiteral("/home/a/Dock.TARNWICK"), tarnwick, QStringLiteral("/home/a/Dock.TARNWICK") },
        { QStringLiteral("/home/a/dock.tarnwick.fountain"), tarnwick,
            QStringLiteral("/home/a/dock.tarnwick.fountain.tarnwick") },
        { QStringLiteral("/home/a/dock.tar"), tarnwick, QStringLiteral("/home/a/dock.tar.tarnwick") },
        { QStringLiteral("/home/a/mytarnwick"), tarnwick, QStringLiteral("/home/a/mytarnwick.tarnwick") },
        { QStringLiteral("/home/a/dock."), tarnwick, QStringLiteral("/home/a/dock.tarnwick") },
        { QStringLiteral("/home/a.b/dock"), tarnwick, QStringLiteral("/home/a.b/dock.tarnwick") },
        { QStringLiteral("dock.fountain"), tarnwick, QStringLiteral("dock.fountain.tarnwick") },
        { QStringLiteral("/home/a/Act 1. The Dock"), tarnwick,
            QStringLiteral("/home/a/Act 1. The Dock.tarnwick") },
        // Export to PDF.
        { QStringLiteral("/home/a/Dock.docx"), pdf, QStringLiteral("/home/a/Dock.docx.pdf") },
        { QStringLiteral("/home/a/Dock.Pdf"), pdf, QStringLiteral("/home/a/Dock.Pdf") },
        // A type of several extensions keeps each of them and adds its first.
        { QStringLiteral("/home/a/notes.markdown"), markdown, QStringLiteral("/home/a/notes.markdown") },
        { QStringLiteral("/home/a/notes.MDOWN"), markdown, QStringLiteral("/home/a/notes.MDOWN") },
        { QStringLiteral("/home/a/notes.txt"), markdown, QStringLiteral("/home/a/notes.txt.md") },
        { QStringLiteral("/home/a/notes.amd"), markdown, QStringLiteral("/home/a/notes.amd.md") },
        // Nothing to name, or no type to name it for.
        { QStringLiteral("/home/a/"), tarnwick, QStringLiteral("/home/a/") },
        { QStringLiteral("/home/a/.."), tarnwick, QStringLiteral("/home/a/..") },
        { QString(), tarnwick, QString() },
        { QStringLiteral("/home/a/dock.fountain"), {}, QStringLiteral("/home/a/dock.fountain") },
        { QStringLiteral("/home/a/dock.fountain"), { QString() }, QStringLiteral("/home/a/dock.fountain") },
    };
    for (const auto& c : cases) {
        const QString written = SaveFileName::forType(c.chosen, c.extensions);
        EXPECT_EQ(written, c.written) << c.chosen.toStdString();
        // A second pass must find the extension just added: "dock.fountain.tarnwick" may not grow
        // to "dock.fountain.tarnwick.tarnwick".
        EXPECT_EQ(SaveFileName::forType(written, c.extensions), written)
            << "again: " << c.chosen.toStdString();
    }
}
