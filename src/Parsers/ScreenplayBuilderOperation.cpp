#include "Parsers/ScreenplayBuilderOperation.h"

#include "platform/WorkerRelease.h"

namespace tw {

ScreenplayBuilderOperation::ScreenplayBuilderOperation(
    const AttributedString& attributedString, const QUrl& fileURL)
    : m_attributedString(attributedString)
    , m_fileURL(fileURL)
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
        new Screenplay(m_attributedString, m_fileURL), WorkerRelease::Deleter<Screenplay>());
}

} // namespace tw
