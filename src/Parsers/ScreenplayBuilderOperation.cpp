#include "Parsers/ScreenplayBuilderOperation.h"

#include "platform/WorkerRelease.h"

namespace tw {

ScreenplayBuilderOperation::ScreenplayBuilderOperation(
    const AttributedString& attributedString, const QUrl& fileURL, std::shared_ptr<FountainParseCache> cache)
    : m_attributedString(attributedString)
    , m_fileURL(fileURL)
    , m_cache(std::move(cache))
{
}

void ScreenplayBuilderOperation::main()
{
    Operation::main();
    if (isCancelled())
        return;
    // The editor drops a parse on the main thread whenever a newer one replaces it; freeing every
    // element of a long script there would hold up the keys.
    m_screenplay = std::shared_ptr<Screenplay>(
        m_keep && m_attributedString.length() > FountainParseCache::LimitCharacters
            ? new Screenplay(m_attributedString, m_fileURL, m_keep)
            : new Screenplay(m_attributedString, m_fileURL, m_cache),
        WorkerRelease::Deleter<Screenplay>());
    if (m_cache && !isCancelled())
        m_cache->adopt(std::move(m_screenplay->parsedPieces));
}

} // namespace tw
