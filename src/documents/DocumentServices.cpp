/*
 * Holds the application's hooks in one static structure behind pairs of getters and setters, next
 * to the word counter that serves as the default analyser. Setting an empty function removes a
 * hook, except for the analyser, which falls back to the counter. Getters return copies, so a
 * later set does not disturb a caller that holds one. The other hooks may be empty and must be
 * tested before a call, since calling an empty std::function throws.
 */
#include "documents/DocumentServices.h"

#include "platform/Operation.h"

namespace tw {

namespace {

struct Hooks {
    bool registersDefaults = false;
    DocumentServices::DocumentCreated documentCreated;
    DocumentServices::PDFBuildFactory pdfBuildFactory;
    // Together with the check in setTextAnalyzer() this keeps textAnalyzer() from ever returning
    // an empty function.
    DocumentServices::TextAnalyzer textAnalyzer = &DocumentServices::countWords;
    DocumentServices::MilestoneRecorder milestoneRecorder;
    DocumentServices::WindowOpened windowOpened;
    DocumentServices::EventLogger eventLogger;
};

// Written and read on the main thread only.
Hooks& hooks()
{
    // Built on the first call, so it is ready however early a hook is installed.
    static Hooks instance;
    return instance;
}

} // namespace

bool DocumentServices::registersDefaults()
{
    return hooks().registersDefaults;
}

void DocumentServices::setRegistersDefaults(bool registers)
{
    hooks().registersDefaults = registers;
}

DocumentServices::DocumentCreated DocumentServices::documentCreated()
{
    return hooks().documentCreated;
}

void DocumentServices::setDocumentCreated(DocumentCreated hook)
{
    hooks().documentCreated = std::move(hook);
}

DocumentServices::PDFBuildFactory DocumentServices::pdfBuildFactory()
{
    return hooks().pdfBuildFactory;
}

void DocumentServices::setPDFBuildFactory(PDFBuildFactory factory)
{
    hooks().pdfBuildFactory = std::move(factory);
}

DocumentServices::TextAnalyzer DocumentServices::textAnalyzer()
{
    return hooks().textAnalyzer;
}

void DocumentServices::setTextAnalyzer(TextAnalyzer analyzer)
{
    hooks().textAnalyzer = analyzer ? std::move(analyzer) : TextAnalyzer(&DocumentServices::countWords);
}

// A word counts at its first letter or digit, and only white space ends it: "don't -- stop" gives
// 2, because the apostrophe does not split the first word and the dashes start none.
std::optional<TextAnalysisResult> DocumentServices::countWords(
    const QString& text, const Operation& operation)
{
    TextAnalysisResult result;
    bool inWord = false;
    qsizetype index = 0;
    for (const QChar character : text) {
        // The masked index is zero at 65536, 131072 and so on, so the flag is not read for each
        // character.
        if ((++index & 0xFFFF) == 0 && operation.isCancelled())
            return std::nullopt;
        if (character.isSpace()) {
            inWord = false;
        } else if (!inWord && character.isLetterOrNumber()) {
            inWord = true;
            ++result.wordCount;
        }
    }
    // Catches a cancel that came after the last check in the loop; for a text under 65536
    // characters this is the only check.
    if (operation.isCancelled())
        return std::nullopt;
    return result;
}

DocumentServices::MilestoneRecorder DocumentServices::milestoneRecorder()
{
    return hooks().milestoneRecorder;
}

void DocumentServices::setMilestoneRecorder(MilestoneRecorder recorder)
{
    hooks().milestoneRecorder = std::move(recorder);
}

DocumentServices::WindowOpened DocumentServices::windowOpened()
{
    return hooks().windowOpened;
}

void DocumentServices::setWindowOpened(WindowOpened hook)
{
    hooks().windowOpened = std::move(hook);
}

DocumentServices::EventLogger DocumentServices::eventLogger()
{
    return hooks().eventLogger;
}

void DocumentServices::setEventLogger(EventLogger logger)
{
    hooks().eventLogger = std::move(logger);
}

} // namespace tw
