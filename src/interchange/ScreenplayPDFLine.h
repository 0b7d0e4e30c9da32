#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace tw {

// One printed line of a page: the words on one baseline, left to right, in runs ("segments")
// that stand apart by more than a few characters' width (a scene number beside a heading, two
// speeches side by side, contact and date on the last line of a title page). Points from the
// page's top-left corner.
struct ScreenplayPDFLine {
    // A word as printed, with the emphasis of its face.
    struct Word {
        QString text;
        bool bold = false;
        bool italic = false;
        bool spaceBefore = false; // a blank separates it from the word before in its segment
    };

    // Words close together on the baseline.
    struct Segment {
        double left = 0;
        double right = 0;
        QString text; // the words joined with the blanks the page shows
        QList<Word> words;
    };

    // Whether `c` belongs to a script written without blanks between words (Chinese, Japanese,
    // Thai and their neighbours), or is punctuation of such a script: a line of it may wrap
    // between any two characters, and lines joined again take no blank between them.
    static bool isUnspaced(char32_t c)
    {
        if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF))
            return true; // CJK symbols and punctuation, full- and half-width forms
        switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Yi:
        case QChar::Script_Thai:
        case QChar::Script_Lao:
        case QChar::Script_Khmer:
        case QChar::Script_Myanmar:
        case QChar::Script_Tibetan:
            return true;
        default:
            return false;
        }
    }
    // The first and the last code point of `text` (0 when it is empty).
    static char32_t firstCodePoint(const QString& text)
    {
        if (text.isEmpty())
            return 0;
        if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
            return QChar::surrogateToUcs4(text.at(0), text.at(1));
        return text.at(0).unicode();
    }
    static char32_t lastCodePoint(const QString& text)
    {
        const qsizetype n = text.size();
        if (n == 0)
            return 0;
        if (n > 1 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
            return QChar::surrogateToUcs4(text.at(n - 2), text.at(n - 1));
        return text.at(n - 1).unicode();
    }

    int page = 0;
    double left = 0; // of the first segment
    double right = 0; // of the last segment
    double top = 0;
    double bottom = 0;
    double fontSize = 0;
    bool bold = false; // every word bold
    QString text; // the segments' texts joined with one blank
    QList<Segment> segments;
};

} // namespace tw
