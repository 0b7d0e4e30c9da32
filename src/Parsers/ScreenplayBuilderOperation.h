#pragma once

#include "Parsers/Screenplay.h"
#include "platform/AttributedString.h"
#include "platform/Operation.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace tw {

// Builds a Screenplay of a text in the background. Unless cancelled before it ran, the result
// is in screenplay() once the operation has finished (read it from the completion callback or
// after waiting for it).
class ScreenplayBuilderOperation : public Operation {
public:
    // With `cache`, the parse reuses the unchanged paragraphs of the parses it keeps, and a
    // parse that finishes uncancelled leaves its own there for the next.
    ScreenplayBuilderOperation(const AttributedString& attributedString, const QUrl& fileURL,
        std::shared_ptr<FountainParseCache> cache = nullptr);

    std::shared_ptr<Screenplay> screenplay() const { return m_screenplay; }
    // Where the reader of the result wants only the elements `keep` accepts: a text too long
    // for the cache to keep is then read a part at a time, holding only those
    // (`FountainParseCache::parseSifting`); a shorter one still gives every element.
    void setSifting(std::function<bool(const Element&)> keep) { m_keep = std::move(keep); }

protected:
    void main() override;

private:
    std::shared_ptr<Screenplay> m_screenplay;
    AttributedString m_attributedString;
    QUrl m_fileURL;
    std::shared_ptr<FountainParseCache> m_cache;
    std::function<bool(const Element&)> m_keep;
};

} // namespace tw
