#include "panels/model/AssetTextScanner.h"

#include "documents/TextStorage.h"
#include "platform/Scanner.h"

namespace tw {

namespace {

const QString& imageOpen()
{
    static const QString s = QStringLiteral("![");
    return s;
}

const QString& includeOpen()
{
    static const QString s = QStringLiteral("{{");
    return s;
}

const QString& includeKeyword()
{
    static const QString s = QStringLiteral("INCLUDE:");
    return s;
}

const QString& includeClose()
{
    static const QString s = QStringLiteral("}}");
    return s;
}

// Reads one image reference from the scanner's location: passes over the text up to the next
// "![" and returns the reference's target, or nothing when the reference is incomplete or its
// target empty. Every call moves the scanner forward unless it is at the end.
std::optional<QString> nextImageTarget(Scanner& scanner, bool wantAssetsPrefix, qsizetype* targetEnd)
{
    scanner.scanUpToString(imageOpen());
    if (!scanner.scanString(imageOpen()))
        return std::nullopt;
    scanner.scanUpToString(u"]");
    if (!scanner.scanString(u"]") || !scanner.scanString(u"("))
        return std::nullopt;
    if (wantAssetsPrefix && !scanner.scanString(u"assets/"))
        return std::nullopt;
    const std::optional<QString> target = scanner.scanUpToString(u")");
    if (targetEnd)
        *targetEnd = scanner.scanLocation();
    if (!scanner.scanString(u")") || !target || target->isEmpty())
        return std::nullopt;
    return target;
}

// Passes over the text up to the next "{{" and reads it with the keyword after it (in any
// case); true when both were there, the scanner then stands after the keyword, still reading
// without regard to case.
bool scanIncludeOpening(Scanner& scanner)
{
    scanner.scanUpToString(includeOpen());
    if (!scanner.scanString(includeOpen()))
        return false;
    scanner.setCaseSensitive(false);
    return bool(scanner.scanString(includeKeyword()));
}

} // namespace

void AssetTextScanner::scanImages(const QString& string)
{
    // Without an opening mark there is nothing to read; the scanner would copy the whole text
    // to find that out.
    if (!string.contains(imageOpen()))
        return;
    Scanner scanner(string);
    while (!scanner.isAtEnd()) {
        if (const auto target = nextImageTarget(scanner, false, nullptr))
            m_imageURLs.insert(*target);
    }
}

void AssetTextScanner::scanText(const TextStorage& text)
{
    m_imageURLs.clear();
    m_fileNames.clear();
    const bool images = text.contains(imageOpen());
    const bool includes = text.contains(includeOpen());
    if (!images && !includes)
        return;
    const QString string = text.string();
    if (images)
        scanImages(string);
    if (includes)
        scanIncludedFiles(string);
}

void AssetTextScanner::scanIncludedFiles(const QString& string)
{
    if (!string.contains(includeOpen()))
        return;
    Scanner scanner(string);
    while (!scanner.isAtEnd()) {
        if (!scanIncludeOpening(scanner))
            continue;
        scanner.setCaseSensitive(true);
        const std::optional<QString> target = scanner.scanUpToString(includeClose());
        if (!scanner.scanString(includeClose()))
            continue;
        if (target && !target->isEmpty())
            m_fileNames.insert(*target);
    }
}

QList<Range> AssetTextScanner::rangesOfImages(const QString& string, const QString& name)
{
    QList<Range> ranges;
    Scanner scanner(string);
    while (!scanner.isAtEnd()) {
        qsizetype end = 0;
        const auto target = nextImageTarget(scanner, true, &end);
        // The range is the file name's own: blanks the scanner passed over after "assets/" are
        // not part of it, so replacing the range keeps them.
        if (target && *target == name)
            ranges.append(Range(end - target->size(), target->size()));
    }
    return ranges;
}

QList<Range> AssetTextScanner::rangesOfIncludes(const QString& string, const QString& name)
{
    QList<Range> ranges;
    Scanner scanner(string);
    while (!scanner.isAtEnd()) {
        if (!scanIncludeOpening(scanner))
            continue;
        // Blanks after the keyword belong to neither the keyword nor the name. From here on
        // only blanks are skipped, never line breaks, for the rest of the text.
        scanner.setCharactersToBeSkipped(std::nullopt);
        scanner.scanCharactersFromSet(CharacterSet::whitespaces());
        scanner.setCaseSensitive(true);
        const qsizetype start = scanner.scanLocation();
        scanner.setCharactersToBeSkipped(CharacterSet::whitespaces());
        const std::optional<QString> target = scanner.scanUpToString(includeClose());
        const qsizetype end = scanner.scanLocation();
        if (!scanner.scanString(includeClose()))
            continue;
        if (target && !target->isEmpty() && *target == name)
            ranges.append(Range(start, end - start));
    }
    return ranges;
}

} // namespace tw
