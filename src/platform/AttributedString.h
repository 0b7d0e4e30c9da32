#pragma once

#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>

namespace tw {

// Text with attributes: a QString plus runs of attribute maps covering it without gaps. A value
// type (implicitly shared string, copied runs), safe to hand to another thread as a copy.
//
// Every position and length is in UTF-16 code units. Ranges passed in are clamped to the string;
// a Range::notFound() range selects nothing. Adjacent runs with equal attributes are always
// merged, so a run's range is the longest range over which all attributes stay the same.
//
// Editing follows the platform's inheritance rule: characters that replace a range take the
// attributes of the first replaced character; characters inserted at a point take those of the
// character before it, or, at the start, of the character after it; in an empty string they
// get no attributes.
class AttributedString {
public:
    // A small map from attribute name to value, with typed access to the common attributes.
    // Any other string key may be used for custom attributes; values compare with QVariant's ==.
    class Attributes {
    public:
        static inline const QString FontKey = QStringLiteral("Font"); // FontSpec
        static inline const QString ParagraphStyleKey = QStringLiteral("ParagraphStyle");
        static inline const QString ForegroundColorKey = QStringLiteral("ForegroundColor"); // QColor
        static inline const QString BackgroundColorKey = QStringLiteral("BackgroundColor"); // QColor
        static inline const QString UnderlineStyleKey = QStringLiteral("UnderlineStyle"); // int, 1 = single
        static inline const QString UnderlineColorKey = QStringLiteral("UnderlineColor"); // QColor
        static inline const QString StrikethroughStyleKey = QStringLiteral("StrikethroughStyle"); // int
        static inline const QString LinkKey = QStringLiteral("Link"); // QUrl
        // An image shown in place of its character (U+FFFC); its size in points is the image's
        // device-independent size.
        static inline const QString AttachmentKey = QStringLiteral("Attachment"); // QImage
        // How far (points, qreal) the characters' baseline is raised above the line's; negative
        // lowers it. Drawing moves the glyphs; the line keeps the height and baseline its layout
        // gives it without the offset.
        static inline const QString BaselineOffsetKey = QStringLiteral("BaselineOffset");

        Attributes() = default;

        bool isEmpty() const { return m_values.isEmpty(); }
        bool contains(const QString& key) const { return m_values.contains(key); }
        // An invalid QVariant when the key is absent.
        QVariant value(const QString& key) const { return m_values.value(key); }
        void setValue(const QString& key, const QVariant& value);
        // A shared map is copied by any remove, even of an absent key; an absent key is left alone.
        void remove(const QString& key)
        {
            if (m_values.contains(key))
                m_values.remove(key);
        }
        // Sets every attribute of `other`, keeping the ones it does not name.
        void merge(const Attributes& other);
        QStringList keys() const { return m_values.keys(); }
        const QMap<QString, QVariant>& values() const { return m_values; }

        std::optional<FontSpec> font() const;
        void setFont(const FontSpec& font);
        std::optional<ParagraphStyle> paragraphStyle() const;
        void setParagraphStyle(const ParagraphStyle& style);
        std::optional<QColor> foregroundColor() const;
        void setForegroundColor(const QColor& color);
        std::optional<QColor> backgroundColor() const;
        void setBackgroundColor(const QColor& color);
        int underlineStyle() const; // 0 when absent
        void setUnderlineStyle(int style);
        std::optional<QColor> underlineColor() const;
        void setUnderlineColor(const QColor& color);
        int strikethroughStyle() const; // 0 when absent
        void setStrikethroughStyle(int style);
        QUrl link() const; // empty when absent
        void setLink(const QUrl& link);
        std::optional<QImage> attachment() const;
        void setAttachment(const QImage& image);
        qreal baselineOffset() const; // 0 when absent
        void setBaselineOffset(qreal offset);

        bool operator==(const Attributes& other) const { return m_values == other.m_values; }

    private:
        QMap<QString, QVariant> m_values;
    };

    struct Run {
        Range range;
        Attributes attributes;
    };

    enum class Direction { Forward, Reverse };

    AttributedString() = default;
    explicit AttributedString(const QString& string, const Attributes& attributes = Attributes());

    // One object replacement character carrying the image as its attachment.
    static AttributedString fromAttachment(const QImage& image, const Attributes& attributes = Attributes());

    const QString& string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // Attributes of the character at `index`; `effectiveRange`, when given, receives the run
    // around it. Outside the string: empty attributes and a notFound range.
    Attributes attributesAt(qsizetype index, Range* effectiveRange = nullptr) const;
    // One attribute at `index`; `effectiveRange` receives the longest range around it over which
    // that attribute has the same value (or is absent throughout).
    QVariant attribute(const QString& key, qsizetype index, Range* effectiveRange = nullptr) const;

    // The runs that meet `range`, cut to it, in text order.
    QList<Run> runs(Range range) const;
    QList<Run> runs() const { return runs(Range(0, length())); }

    // True when `test` holds for the attributes of some run within `range`. Looks at the runs
    // where they are stored, copying nothing.
    template <typename Test> bool anyRunIn(Range range, Test test) const
    {
        bool found = false;
        forEachRunIn(range, [&found, &test](const Attributes& attributes, Range) {
            found = test(attributes);
            return !found;
        });
        return found;
    }

    void setAttributes(const Attributes& attributes, Range range);
    void addAttribute(const QString& key, const QVariant& value, Range range);
    void addAttributes(const Attributes& attributes, Range range);
    void removeAttribute(const QString& key, Range range);
    // Adds and removes bold and italic on the fonts in `range` (FontSpec::Trait masks). Text
    // without a font gets FontSpec::defaultFont() with the traits.
    void applyFontTraits(unsigned traitMask, Range range);
    void applyFontTraits(unsigned traitMask, const QList<Range>& ranges);
    // Calls `change` on the attributes of every piece of text inside `ranges`, in one pass over
    // the runs however many ranges there are. Ranges may come in any order and may overlap; a
    // character in several ranges is changed once.
    void changeAttributes(const QList<Range>& ranges, const std::function<void(Attributes&)>& change);

    // Calls `body` once per longest stretch of `range` over which `key` has one value (an
    // invalid QVariant where it is absent). The stretches are computed before the first call,
    // so in Reverse order `body` may edit the text at or after the stretch it is given.
    void enumerateAttribute(const QString& key, Range range,
        const std::function<void(const QVariant& value, Range range, bool& stop)>& body,
        Direction direction = Direction::Forward) const;
    // The same over the runs of all attributes.
    void enumerateAttributes(Range range,
        const std::function<void(const Attributes& attributes, Range range, bool& stop)>& body,
        Direction direction = Direction::Forward) const;

    // Replaces the characters of `range` with `string`, which takes attributes by the
    // inheritance rule above. An empty `string` deletes the range.
    void replaceCharacters(Range range, const QString& string);
    // Replaces the characters of `range` with `string` and its own attributes.
    void replaceCharacters(Range range, const AttributedString& string);
    void insert(qsizetype location, const AttributedString& string);
    void append(const AttributedString& string);
    void append(const QString& string, const Attributes& attributes);
    void deleteCharacters(Range range);

    struct Replacement;
    // Makes every replacement at once, in one pass over the text and its runs; the ranges are
    // positions in the text before any of them is made. The ranges may come in any order but
    // must not overlap (a replacement overlapping an earlier-starting one is dropped); several
    // insertions at one point go in in the order given, before a replacement starting there.
    void replaceCharacters(QList<Replacement> replacements);
    // Deletes the characters of all `ranges` at once; they may come in any order and overlap.
    void deleteCharacters(const QList<Range>& ranges);

    AttributedString attributedSubstring(Range range) const;
    // The characters and attributes from `from` to the end. The characters are shared with this
    // text rather than copied, so the rest of a long text costs its runs, not its length.
    AttributedString tail(qsizetype from) const;
    // Whether this text carries the attributes of `whole` from `offset` on, run for run (the
    // characters are not compared). Copies nothing.
    bool hasAttributesOf(const AttributedString& whole, qsizetype offset) const;
    // Whether this text is an unchanged copy of `other`: the same characters and runs in
    // memory, so equal without comparing them. A change to either copy makes this false.
    bool sharesStorageWith(const AttributedString& other) const
    {
        return !isEmpty() && m_string.constData() == other.m_string.constData() && length() == other.length()
            && m_runs.constData() == other.m_runs.constData() && m_runs.size() == other.m_runs.size()
            && m_firstRun == other.m_firstRun && m_shift == other.m_shift;
    }

    // Gives each run the attributes `share` hands back for its own, which must be equal to
    // them: a pool of the sets in use returns its copy, so a long text holds each distinct set
    // once instead of once per run. What the text reads and compares stays the same.
    void shareAttributes(const std::function<Attributes(const Attributes&)>& share);

    // Height of the text laid out at `width` (TextMeasurer::boundingHeight).
    qreal boundingHeight(qreal width) const;
    // The longest leading part whose whole lines fit a box of `size` (TextMeasurer::fittingLength).
    AttributedString attributedStringConstrainedBySize(const QSizeF& size) const;

    bool operator==(const AttributedString& other) const;
    bool operator!=(const AttributedString& other) const { return !(*this == other); }

private:
    struct StoredRun {
        qsizetype start;
        Attributes attributes;
    };

    Range clamped(Range range) const;
    // The runs as this text reads them: those of m_runs from m_firstRun on, each starting
    // m_shift characters earlier than stored (the first at 0 at the latest). A rest taken by
    // tail() shares its runs with the text it was taken from this way.
    qsizetype runCount() const { return m_runs.size() - m_firstRun; }
    const StoredRun& storedRun(qsizetype index) const { return m_runs.at(m_firstRun + index); }
    qsizetype runStart(qsizetype index) const
    {
        return std::max<qsizetype>(m_runs.at(m_firstRun + index).start - m_shift, 0);
    }
    // Gives the text runs of its own, read as stored, before they change.
    void settleRuns();
    qsizetype runIndexAt(qsizetype index) const;
    qsizetype runEnd(qsizetype runIndex) const;
    // Calls `visit(attributes, piece)` for each run within `range`, cut to it, in order, where
    // the runs are stored; a visit returning false ends the walk.
    template <typename Visit> void forEachRunIn(Range range, Visit visit) const
    {
        const Range r = clamped(range);
        if (r.length == 0)
            return;
        for (qsizetype i = runIndexAt(r.location); i < runCount() && runStart(i) < r.end(); ++i) {
            const qsizetype start = std::max(runStart(i), r.location);
            const qsizetype end = std::min(runEnd(i), r.end());
            if (!visit(storedRun(i).attributes, Range(start, end - start)))
                return;
        }
    }
    // Makes a run start at `position` and returns its index (the run count at the end).
    qsizetype splitAt(qsizetype position);
    void mergeRuns(qsizetype from, qsizetype to);
    void modifyAttributes(Range range, const std::function<void(Attributes&)>& change);
    Attributes inheritedAttributes(Range range) const;
    // The clamped, non-empty ranges in order, overlapping and touching ones joined.
    QList<Range> normalizedRanges(const QList<Range>& ranges) const;

    QString m_string;
    // Sorted by start; the first starts at 0; empty exactly when the string is empty.
    QList<StoredRun> m_runs;
    qsizetype m_firstRun = 0;
    qsizetype m_shift = 0;
};

struct AttributedString::Replacement {
    Range range;
    AttributedString string; // inserted with its own attributes
};

} // namespace tw
