#pragma once

namespace tw {

class Document;

// What the gender analysis sheet needs of the controller it represents (the document window's
// split view): the document it analyses and the closing of the sheet.
class GenderAnalysisOwner {
public:
    virtual ~GenderAnalysisOwner() = default;
    virtual Document* analysedDocument() const = 0;
    virtual void closeGenderAnalysisWindow() = 0;
};

} // namespace tw
