#pragma once

#include "Parsers/FountainParseCache.h"
#include "pagination/ElementHeights.h"
#include "pdf/PDFDirectWriter.h"

#include <memory>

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

private:
    std::shared_ptr<ElementHeights::SharedLayouts> m_layouts
        = std::make_shared<ElementHeights::SharedLayouts>();
    std::shared_ptr<PDFDirectWriter::PageCache> m_pages = std::make_shared<PDFDirectWriter::PageCache>();
    std::shared_ptr<FountainParseCache> m_parses = std::make_shared<FountainParseCache>();
};

} // namespace tw
