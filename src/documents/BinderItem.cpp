/*
 * Holds the items of a folder tree: how they are named and typed, ordered, linked and found again
 * on disk. The constructor derives name and type from the URL and stores a bookmark, which
 * resolvedURL later resolves afresh. Parents own their children through appendChild, and
 * sortChildren orders them with compareNames, which works without converting digits to integers.
 */
#include "documents/BinderItem.h"

#include "platform/Bookmark.h"

#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace tw {

namespace {

struct ExtensionType {
    const char16_t* extension;
    const char16_t* typeName;
};

// Entries must be in lower case, because the lookup lower-cases the extension before comparing and
// another spelling would never match.
constexpr ExtensionType kExtensionTypes[] = {
    { u"fountain", u"Fountain" },
    { u"tarnwick", u"TarnwickZipDocument" },
    { u"md", u"Markdown" },
    { u"mdown", u"Markdown" },
    { u"markdown", u"Markdown" },
    { u"txt", u"Plain Text" },
    { u"pdf", u"PDF Document" },
    { u"fdx", u"Final Draft" },
    { u"textbundle", u"TextBundle" },
};

// The file browser's order: case-insensitive, with runs of digits compared by their value, so
// "Scene 2" comes before "Scene 10". Independent of the process locale (the C locale's collator
// has no numeric mode). Returns <0, 0 or >0.
int compareNames(const QString& a, const QString& b)
{
    // Two positions are needed because matching digit runs can differ in length, as in "007" and
    // "7".
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            qsizetype startA = i;
            qsizetype startB = j;
            // Leading zeros are skipped but the last digit is kept, so "000" compares as "0"
            // rather than as an empty run.
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number: "2" has length 1 and "10"
            // length 2, so 2 comes first. Runs of any length work, as nothing can overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits
                = QStringView(a).sliced(startA, lengthA).compare(QStringView(b).sliced(startB, lengthB));
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        const int characters
            = QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1), Qt::CaseInsensitive);
        if (characters != 0)
            return characters;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with characters left sorts later: "Scene"
    // comes before "Scene 2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

// The URL must not end in a slash, as QFileInfo would then give an empty name. Folders get a type
// name from their suffix too, so a folder "a.textbundle" is a "TextBundle".
BinderItem::BinderItem(BinderItemType type_, const QUrl& url)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , type(type_)
    , name(QFileInfo(url.toLocalFile()).fileName())
    , documentTypeName(documentTypeNameForExtension(QFileInfo(url.toLocalFile()).suffix()))
{
    secureBookmark = Bookmark::create(url);
}

QString BinderItem::documentTypeNameForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    for (const ExtensionType& entry : kExtensionTypes) {
        if (lower == QStringView(entry.extension))
            return QString::fromUtf16(entry.typeName);
    }
    return QStringLiteral("Document");
}

void BinderItem::sortChildren()
{
    // Names such as "Scene 2" and "scene 02" compare as equal; the stable sort keeps them in the
    // order they were added.
    std::stable_sort(m_children.begin(), m_children.end(),
        [](const std::unique_ptr<BinderItem>& a, const std::unique_ptr<BinderItem>& b) {
            return compareNames(a->name, b->name) < 0;
        });
}

std::optional<QUrl> BinderItem::resolvedURL() const
{
    if (!secureBookmark)
        return std::nullopt;
    return Bookmark::resolve(*secureBookmark);
}

void BinderItem::appendChild(std::unique_ptr<BinderItem> child)
{
    // The child points back at this object, so an item that has children must stay at its address.
    child->parent = this;
    m_children.push_back(std::move(child));
}

// The pointers are borrowed from this item, and the list is a snapshot that a later sort does not
// reorder.
QList<BinderItem*> BinderItem::childItems() const
{
    QList<BinderItem*> items;
    items.reserve(qsizetype(m_children.size()));
    for (const auto& child : m_children)
        items.append(child.get());
    return items;
}

} // namespace tw
