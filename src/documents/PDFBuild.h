#pragma once

#include "documents/PDFBuildResults.h"
#include "platform/Operation.h"
#include "platform/Progress.h"

#include <memory>

namespace tw {

// A background build of a document's PDF, as the document queues it. The PDF output installs
// the concrete build through DocumentServices::setPDFBuildFactory; the factory runs on the main
// thread and takes there whatever the build reads of the document, because main() runs on a
// thread of the document's pagination queue and must not touch the document.
class PDFBuild : public Operation {
public:
    PDFBuild() = default;
    ~PDFBuild() override = default;

    // The build's own progress; the document adds it to its progress with one pending unit.
    virtual std::shared_ptr<Progress> progress() const = 0;
    // Complete once the operation finished uncancelled; never read otherwise.
    virtual PDFBuildResults results() const = 0;
};

} // namespace tw
