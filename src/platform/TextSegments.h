#pragma once

#include <QString>

#include <functional>

namespace tw {

// The word and sentence rule of every count the application shows: ICU's default (root locale)
// word and sentence segmentation over the UTF-16 text.
//
// - A word is a word segment holding letters, digits, kana or ideographs (ICU's word rule
//   status above "none"); white space and punctuation never form words, numbers do.
// - A sentence is a sentence segment holding anything but white space, so blank lines between
//   paragraphs are not counted as sentences of their own.
//
// The visitor gets each segment's start and length in UTF-16 code units and returns false to
// stop. Each thread keeps its own break iterators; the functions are safe on any thread.
class TextSegments {
public:
    using Visitor = std::function<bool(qsizetype start, qsizetype length)>;

    TextSegments() = delete;

    static void forEachWord(const QString& text, const Visitor& visit);
    static void forEachSentence(const QString& text, const Visitor& visit);
};

} // namespace tw
