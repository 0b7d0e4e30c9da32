#pragma once

#include "Parsers/Parser.h"
#include "Parsers/TokenType.h"

#include <QHash>

namespace tw {

class CharacterSet;

// Turns screenplay text written in Fountain into elements: newline cleaning, link-reference
// extraction, tokenizing, paragraph grouping with the title page, line classification, then
// scene numbers, includes, dual dialogue, term lists, merging of consecutive lines and item
// numbering. Never fails: a line that fits no rule is action.
//
// One object per parse: fields are not cleared between parses.
class FountainParser : public Parser {
public:
    FountainParser();

    // Parses a copy of `text`; the caller's object is never changed. An empty text gives no
    // elements and no progress; any other text ends with the progress complete. With
    // continuePastTitlePage false only the title page is read and no elements are returned.
    ElementList parse(const AttributedString& text);

    // The steps of parse() split for a caller that parses the text in pieces. parsePiece reads
    // `content` (line ends cleaned, link references cut out) into elements whose ranges start
    // at 0 of `content`, before the steps that join elements across paragraphs; with
    // `followsParagraphBreak` the piece continues a text whose earlier part held the title page
    // and ended with a paragraph break. finishElements then runs those joining steps over the
    // pieces' elements put together. Both give nothing useful once `progress` is cancelled.
    // The first `finished` elements may come finished from an earlier parse of the same text
    // before them: they are left as they are and read only, so the caller chooses them where
    // nothing after them joins with them (see FountainParseCache) and none is an include.
    ElementList parsePiece(const AttributedString& content, bool followsParagraphBreak);
    void finishElements(ElementList& elements, qsizetype finished = 0);

    // Comment spans met while grouping; never part of the result.
    ElementList boneyards;
    // Link references cut out of the text: reference name to address.
    QHash<QString, QString> linkReferences;
    // Read by the transition and character-cue tests; nothing changes it.
    TokenType previousTokenType = TokenType::paragraphBreak;

    static const QString linkReferencePattern;

protected:
    AttributedString extractContent(AttributedString& text) override;
    QList<Token> tokenize(const AttributedString& text) override;
    ElementList analyzeTokens(const QList<Token>& tokens) override;

private:
    QList<QList<Token>> groupTokensByParagraphs(const QList<Token>& tokens);
    ElementList processTokenGroupIntoElements(const QList<Token>& group) const;
    ElementPtr elementFromToken(const Token& token) const;
    static void processTextForType(AttributedString& text, ElementType type);
    static void stringTrimmingPrefixCharacters(AttributedString& text, const CharacterSet& characters);

    static void extractSceneNumbers(const ElementList& elements);
    static void findDualDialogueCharacterCues(const ElementList& elements, qsizetype from);
    static void extractTermsAndDefinitionsFromElements(const ElementList& elements, qsizetype from);
    static void mergeConsecutiveElements(ElementList& elements, qsizetype from);

    bool m_followsParagraphBreak = false;
};

} // namespace tw
