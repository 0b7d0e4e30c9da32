#pragma once

#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace tw {

// Which text a monospaced face cannot lay out one cell a character, and which face draws a
// letter together with its combining marks. Shared by the page layout (TextMeasurer) and the
// editor's formats, so that the editor shapes exactly the paragraphs the pages shape.
class TextShaping {
public:
    TextShaping() = delete;

    // Whether `c` is a combining mark (non-spacing, spacing or enclosing).
    static bool isMark(char32_t c);
    // Whether `text` holds a combining mark.
    static bool hasMark(QStringView text);

    // Whether `c` is a private-use character or one Unicode has not assigned: characters that
    // most faces, often every installed one, lack.
    static bool isPrivateOrUnassigned(char32_t c);
    // Whether `text` holds such a character in the first plane.
    static bool hasPrivateOrUnassigned(QStringView text);

    // Whether `text` holds characters that only a shaping engine places right: combining marks
    // (which take no room of their own and sit on their letter), right-to-left, joining and
    // reordering scripts, characters beyond the first plane, and private-use and unassigned
    // characters (which most faces lack: laid out without shaping, a character no face has takes
    // no room and draws nothing, where shaped it takes a cell and draws the face's missing-glyph
    // box). A monospaced face is otherwise laid out without shaping, one cell a character, which
    // such text does not survive. Returns at the first such character; text below U+0300 costs
    // one comparison a character.
    static bool needsShaping(QStringView text);

    // For `cluster` (one grapheme: a letter and what follows it), the family of `families` (a
    // font's fallback order) that draws the letter and its marks together, composed or not, when
    // the fallback would draw a mark in another face than the letter: the first family that has
    // every character or the composed form. Empty when the cluster holds no mark, the fallback
    // keeps it in one face already, or no family can draw it whole. `face` gives one family's
    // face on its own (any size: only its character map is asked).
    static QString clusterFamily(QStringView cluster, const QStringList& families,
        const std::function<QRawFont(const QString& family)>& face);
};

} // namespace tw
