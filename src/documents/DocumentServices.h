#pragma once

#include "documents/Milestone.h"
#include "documents/TextAnalysisResult.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class Document;
class Operation;
class PDFBuild;

// What a document needs from the application and from the parts built on top of the core,
// installed once at start-up on the main thread. Every hook is optional: without it the
// document does without that service, which is how it runs in the core's own tests.
class DocumentServices {
public:
    DocumentServices() = delete;

    // True in the application: a new document registers the two sets of default preference
    // values before it reads any of them.
    static bool registersDefaults();
    static void setRegistersDefaults(bool registers);

    // Runs at the end of every document's creation, after the default preferences are
    // registered and the mode is chosen: the application gives the document its theme here.
    using DocumentCreated = std::function<void(Document& document)>;
    static DocumentCreated documentCreated();
    static void setDocumentCreated(DocumentCreated hook);

    // Makes the build that Document::buildPDF queues; nullptr (or no factory) queues nothing.
    using PDFBuildFactory = std::function<std::shared_ptr<PDFBuild>(Document& document)>;
    static PDFBuildFactory pdfBuildFactory();
    static void setPDFBuildFactory(PDFBuildFactory factory);

    // Computes the statistics of a text on the document's analyser queue. Runs on a background
    // thread with a snapshot of the text; looks at the operation's cancel flag as it goes and
    // returns no result when cancelled. The default counts words only (runs of characters
    // holding a letter or a digit between white space) until the statistics are installed.
    using TextAnalyzer
        = std::function<std::optional<TextAnalysisResult>(const QString& text, const Operation& operation)>;
    static TextAnalyzer textAnalyzer();
    static void setTextAnalyzer(TextAnalyzer analyzer);
    static std::optional<TextAnalysisResult> countWords(const QString& text, const Operation& operation);

    // Adds a milestone a document reached to the application-wide list and saves that list.
    using MilestoneRecorder = std::function<void(const Milestone& milestone)>;
    static MilestoneRecorder milestoneRecorder();
    static void setMilestoneRecorder(MilestoneRecorder recorder);

    // Runs one second after a document made its window (closes the launch window, refreshes
    // the characters list).
    using WindowOpened = std::function<void(Document& document)>;
    static WindowOpened windowOpened();
    static void setWindowOpened(WindowOpened hook);

    // Records a usage event (name, two details, once per user or every time).
    using EventLogger = std::function<void(
        const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce)>;
    static EventLogger eventLogger();
    static void setEventLogger(EventLogger logger);
};

} // namespace tw
