#pragma once

#include "Parsers/FountainParseCache.h"
#include "documents/DocumentMode.h"
#include "documents/TemplateType.h"
#include "pagination/ElementHeights.h"
#include "pagination/PaginationSettings.h"
#include "pagination/PaginationTrail.h"
#include "pdf/PDFDirectWriter.h"
#include "pdf/PresentedPages.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

namespace tw {

// What one document's PDF builds hand on to the builds after them, so that a build after an
// edit does again only the work the edit changed. Each piece is keyed by everything that decides
// its result, so a build that reuses it makes exactly the bytes a build from nothing makes. Only
// a build that finishes uncancelled hands anything on.
//
// Shared by the builds of one document, which its pagination queue runs one after another; the
// pieces are thread-safe all the same, and are freed with the last build or document holding them.
class BuildReuse {
public:
    // The texts the last finished build laid out.
    const std::shared_ptr<ElementHeights::SharedLayouts>& layouts() const { return m_layouts; }
    // The page contents of the last finished build's file.
    const std::shared_ptr<PDFDirectWriter::PageCache>& pages() const { return m_pages; }
    // The paragraphs the last finished build parsed.
    const std::shared_ptr<FountainParseCache>& parses() const { return m_parses; }

    // Everything besides the elements that decides how a build lays its pages out; a
    // pagination trail is followed only by a build of equal layout.
    struct Layout {
        DocumentMode mode = DocumentMode::fountain;
        TemplateType templateType = TemplateType::Screenplay;
        QSizeF paperSize;
        PaginationSettings settings;
        bool includeSynopses = false;
        bool appendNotes = false;
        bool printLineNumbers = false;
        QMap<QString, QColor> charactersToHighlight;
        QUrl fileURL;
        bool isPackage = false;
        QMap<QString, QByteArray> includes;

        friend bool operator==(const Layout&, const Layout&) = default;
    };
    // The pagination trail the last finished build left, when it was laid out as `layout` is.
    std::shared_ptr<const PaginationTrail> trail(const Layout& layout) const
    {
        const std::lock_guard lock(m_trailMutex);
        return m_trail && m_trailLayout == layout ? m_trail : nullptr;
    }
    // Keeps the trail of a finished build laid out as `layout` in place of the one kept before
    // (none forgets it). The trail let go of is freed by the caller's thread.
    void adoptTrail(const Layout& layout, std::shared_ptr<const PaginationTrail> trail)
    {
        std::shared_ptr<const PaginationTrail> previous;
        const std::lock_guard lock(m_trailMutex);
        previous = std::exchange(m_trail, std::move(trail));
        m_trailLayout = layout;
    }

    // The body pages the last finished build printed, when it was laid out as `layout` is.
    std::shared_ptr<const PresentedPages> presented(const Layout& layout) const
    {
        const std::lock_guard lock(m_trailMutex);
        return m_presented && m_presentedLayout == layout ? m_presented : nullptr;
    }
    // Keeps the printed pages of a finished build laid out as `layout` in place of those kept
    // before (none forgets them), and hands back those for the caller to free where it likes.
    [[nodiscard]] std::shared_ptr<const PresentedPages> adoptPresented(
        const Layout& layout, std::shared_ptr<const PresentedPages> pages)
    {
        const std::lock_guard lock(m_trailMutex);
        m_presentedLayout = layout;
        return std::exchange(m_presented, std::move(pages));
    }

private:
    std::shared_ptr<ElementHeights::SharedLayouts> m_layouts
        = std::make_shared<ElementHeights::SharedLayouts>();
    std::shared_ptr<PDFDirectWriter::PageCache> m_pages = std::make_shared<PDFDirectWriter::PageCache>();
    std::shared_ptr<FountainParseCache> m_parses = std::make_shared<FountainParseCache>();
    mutable std::mutex m_trailMutex;
    std::shared_ptr<const PaginationTrail> m_trail;
    Layout m_trailLayout;
    std::shared_ptr<const PresentedPages> m_presented;
    Layout m_presentedLayout;
};

} // namespace tw
