#pragma once

#include "platform/widgets/Alert.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tw {

class DocumentBase;

// The question asked before a package document is written under a plain-text name while it
// holds what a plain-text file cannot keep (TarnwickZipDocument::contentsAPlainTextFileLoses):
// it names those, with "Save as Text" and "Cancel". Every road that puts a document into a file
// of the writer's choosing asks it: the save panel of Save, Save As and the save-changes
// question, and a folder window's Save As after a failed save.
class PlainTextSaveQuestion {
public:
    PlainTextSaveQuestion() = delete;

    // The alert for writing `document` to `path`; none when nothing would be left behind (not a
    // package, not a plain-text name, or nothing a text file cannot keep).
    static std::optional<Alert> alertFor(const DocumentBase& document, const QString& path);
    // Asks it window-modal on `window` when there is one; `answer` gets true for "Save as Text"
    // (at once when nothing is asked) and false for "Cancel".
    static void ask(const DocumentBase& document, const QString& path, QWidget* window,
        std::function<void(bool write)> answer);

    static QString saveButtonTitle(); // "Save as Text"
};

} // namespace tw
