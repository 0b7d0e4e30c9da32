#include "Parsers/ScreenplayBuilderOperation.h"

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
    m_screenplay = std::make_shared<Screenplay>(m_attributedString, m_fileURL);
}

} // namespace tw
