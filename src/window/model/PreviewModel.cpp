/*
 * Answers the preview's questions as plain calculations on page numbers, zoom, colour, wheel
 * movement and asset names. pageIndexForLocation() and rangeAtTopOfPage() are the two directions
 * of one mapping: both read the stored page-break table and the title-page flag, so those two must
 * belong to the same build before either is called. Apart from that pair, the functions defined
 * here are static and work from their arguments alone.
 */
#include "window/model/PreviewModel.h"

#include <algorithm>
#include <cmath>

namespace tw {

const QString& PreviewModel::pageErrorDomain()
{
    static const QString domain = QStringLiteral("Tarnwick");
    return domain;
}

const QString& PreviewModel::alertErrorDomain()
{
    static const QString domain = QStringLiteral("com.fernvaleworks.Tarnwick");
    return domain;
}

Error PreviewModel::buildError(const QString& message)
{
    return Error(alertErrorDomain(), BuildErrorAlert, message);
}

Error PreviewModel::missingAssetsError()
{
    return Error(alertErrorDomain(), MissingAssetsAlert,
        QStringLiteral("Document uses assets that are have not been imported into the document bundle.\n\n"
                       "Please drag and drop images/files you want to include into the Editor or Assets "
                       "panel."));
}

int PreviewModel::pageIndexForLocation(qint64 location) const
{
    const int firstBodyPage = m_hasTitlePage ? 1 : 0;
    // Emptiness is tested first because first() needs an entry. The result here is 0 with a title
    // page and -1 without one.
    if (m_locationsOfPageBreaks.isEmpty() || location < m_locationsOfPageBreaks.first())
        return firstBodyPage - 1;
    // Entry 0 is known to be at or before the location, so the walk starts at 1; stopping early
    // relies on ascending entries. With 0, 500, 500, 900 and location 600 it ends at position 2,
    // the loop below steps back to 1, and the result is 2 with a title page or 1 without.
    int position = 0;
    for (int i = 1; i < m_locationsOfPageBreaks.size(); ++i) {
        if (m_locationsOfPageBreaks.at(i) > location)
            break;
        position = i;
    }
    // Pages without text of their own (notes carried over, an empty page, the later pages of an
    // included PDF) repeat the entry before them: the text there is printed on the first of them.
    while (position > 0 && m_locationsOfPageBreaks.at(position - 1) == m_locationsOfPageBreaks.at(position))
        --position;
    return firstBodyPage + position;
}

std::optional<int> PreviewModel::clampedPageIndex(int index, int pageCount)
{
    // std::clamp needs a lower bound no greater than the upper one, which would be -1 without
    // pages.
    if (pageCount <= 0)
        return std::nullopt;
    return std::clamp(index, 0, pageCount - 1);
}

std::optional<Range> PreviewModel::rangeAtTopOfPage(int pageIndex, int pageCount, Error* error) const
{
    // A negative index is as far outside the PDF as one past its end.
    if (pageIndex < 0 || pageIndex >= pageCount) {
        Error::report(error,
            Error(pageErrorDomain(), PageIndexOutOfBounds,
                QStringLiteral("Index %1 is out of the document bounds. Document page count: %2")
                    .arg(pageIndex)
                    .arg(pageCount)));
        return std::nullopt;
    }
    // With a title page, PDF pages 0, 1 and 2 become body indexes 0, 0 and 1, so the title page
    // shares the start of the first body page.
    const int bodyIndex = m_hasTitlePage && pageIndex > 0 ? pageIndex - 1 : pageIndex;
    if (bodyIndex == 0)
        return Range(0, 0);
    if (bodyIndex < m_locationsOfPageBreaks.size())
        return Range(m_locationsOfPageBreaks.at(bodyIndex), 0);
    return Range(m_locationsOfPageBreaks.isEmpty() ? 0 : m_locationsOfPageBreaks.last(), 0);
}

double PreviewModel::scaleFactorForNewPDF(std::optional<double> savedScale, double currentScale)
{
    // The saved zoom is returned before the cap applies: a saved 4.0 stays 4.0, while a current
    // 4.0 becomes 3.0.
    if (savedScale)
        return *savedScale;
    return currentScale > maxScale ? maxScale : currentScale;
}

QColor PreviewModel::groundColor(const QColor& background)
{
    if (background.lightness() < 225)
        return background;
    // darker(112) divides the colour's HSV value by 1.12, so white goes from 255 to about 228.
    return background.darker(112);
}

PreviewModel::WheelAction PreviewModel::wheelAction(double deltaX, double deltaY)
{
    // Written so that a NaN vertical delta counts as movement.
    if (!(deltaY == 0.0))
        return WheelAction::Scroll;
    // Exactly 3 is still swallowed, and so is a NaN horizontal delta, because it fails both
    // comparisons.
    if (deltaX > 0 && std::fabs(deltaX) > 3)
        return WheelAction::SwitchToEditor;
    return WheelAction::Swallow;
}

bool PreviewModel::hasMissingAssets(const QSet<QString>& importedPaths, const QSet<QString>& includeNames,
    const QSet<QString>& imageReferences)
{
    for (const QString& name : includeNames) {
        if (!importedPaths.contains(name))
            return true;
    }
    for (const QString& reference : imageReferences) {
        // Web images are never imported, so they are skipped before the lookup. The prefix test is
        // case-sensitive, and included names above get no such exemption.
        if (reference.startsWith(u"http://") || reference.startsWith(u"https://"))
            continue;
        if (!importedPaths.contains(reference))
            return true;
    }
    return false;
}

} // namespace tw
