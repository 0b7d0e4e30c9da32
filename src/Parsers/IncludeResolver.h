#pragma once

#include "Parsers/IncludedDocument.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace tw {

// Where the parsers get the documents that include directives name. The parsers know include
// paths and bookmarks (IncludeLookup) but cannot open documents; the document layer, which
// can, installs its resolver once at start-up. Without an installed resolver every include is
// treated as inaccessible: the directive stays, nothing is read and no error is reported.
//
// Implementations are called on the thread that parses and must be safe from any thread.
class IncludeResolver {
public:
    virtual ~IncludeResolver();

    // True when the URL may be read at all (a local file that exists). Opens nothing.
    virtual bool startAccessing(const QUrl& url) const = 0;
    // True for an include that becomes one PDF element instead of being read as text.
    virtual bool isPDF(const QUrl& url) const = 0;
    // The document at `url`, read as the kind its extension names; nothing when it cannot be
    // read.
    virtual std::optional<IncludedDocument> read(const QUrl& url) const = 0;

    // Makes `resolver` the one every later parser starts with (null: none). Safe from any
    // thread; a parser already made keeps the resolver it started with.
    static void install(std::shared_ptr<const IncludeResolver> resolver);
    // The installed resolver; null when none is installed.
    static std::shared_ptr<const IncludeResolver> installed();
};

} // namespace tw
