#pragma once

#include "platform/Range.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

namespace tw {

class TextEngine;

// The logic of the title page editor: seven fields read from the title page at the top of a
// Fountain text (or sample values when it has none), and the title-page text written back in
// place of the old one. The sheet shows the fields and forwards edits; everything it decides
// lives here, so it runs without widgets.
//
// Entries of the old title page that no field shows (notes, copyright, the positional keys, the
// second key of a pair such as "contact" beside "contact info") are kept and written after the
// fields. A field writes under the key it was read from (its default key when it was not read),
// so no written key repeats a kept one and a title page written back reads as the same title
// page again.
class TitlePageEditorModel {
public:
    enum Field { Title, Credit, Authors, Source, Contact, Date, Revision };
    static constexpr int fieldCount = 7;

    struct FieldInfo {
        // The key written for a field that was not read from the text.
        QString defaultKey;
        // The keys read, the first present wins.
        QStringList keys;
    };
    static const FieldInfo& info(Field field);

    // Sample values for a text without a title page; the date field shows `today` in the long
    // date style of the user's locale.
    void addDefaultValues(const QDate& today = QDate::currentDate());

    // Reads the title page at the top of `text` (the parse stops after it). Without one the
    // fields keep their values and false is answered; otherwise every field is emptied first,
    // then filled from its keys, and the entries no field took are kept.
    bool loadExistingTitlePage(const QString& text);

    QString value(Field field) const { return m_values.at(field); }
    void setValue(Field field, const QString& value) { m_values[field] = value; }
    // The key a field writes.
    QString keyName(Field field) const { return m_keyNames.at(field); }
    void clearAll();

    // Entries (lower-case key to value lines) that no field shows.
    const QMap<QString, QStringList>& titlePage() const { return m_titlePage; }
    // The old title page's range in the text; empty at 0 when the text had none.
    Range titlePageRange() const { return m_titlePageRange; }

    // The title-page text that replaces titlePageRange: the fields in order, then the kept
    // entries, trimmed; followed by a blank line when the text had no title page.
    QString titlePageText() const;
    // Replaces titlePageRange of the engine's text with titlePageText() as one undo step; the
    // caret ends after the new text.
    void insertTitlePage(TextEngine& engine) const;

    // One entry as title-page text: "Key: line\n" for one line, "Key:" then "\n\t" and each
    // line, then "\n" for several; nothing when `value` holds only white space and line breaks.
    static QString formattedValue(const QString& key, const QString& value);
    // "contact info" -> "Contact Info": the first letter of every word upper case, the others
    // lower case.
    static QString capitalizedKey(const QString& key);

private:
    std::array<QString, fieldCount> m_values;
    std::array<QString, fieldCount> m_keyNames = defaultKeyNames();
    QMap<QString, QStringList> m_titlePage;
    Range m_titlePageRange;

    static std::array<QString, fieldCount> defaultKeyNames();
};

} // namespace tw
