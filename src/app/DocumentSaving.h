#pragma once

#include "platform/Error.h"
#include "platform/widgets/Alert.h"

#include <QString>

#include <functional>

class QWidget;

namespace tw {

class DocumentBase;

// The commands that put a document's text into a file and the questions around them: Save,
// Save As, Revert to Saved, the save-changes question asked before an edited untitled
// document goes, and the question asked when another program changed the file of an edited
// document. Panels and alerts are window-modal on `window` (application-modal
// without one) and never run a nested event loop: every answer arrives through a completion. Tests answer
// them through SavePanel's runner and AlertPresenter's answerer.
//
// Every failure shows one alert naming the document and the reason; the file on disk is left
// as it was (documents are written atomically). Main thread only.
class DocumentSaving {
public:
    enum class Outcome {
        Saved, // the document is in its file now
        Discarded, // the user chose to let the changes go ("Don't Save")
        Cancelled, // the user cancelled; nothing changed
        Failed, // writing failed; an alert said why
    };
    using Completion = std::function<void(Outcome outcome)>;

    DocumentSaving() = delete;

    // Save: a document with a file is written to it now; an untitled one asks where first (the
    // save panel of its own type) and then becomes that file.
    static void save(DocumentBase& document, QWidget* window, Completion done = {});
    // Save As: asks for a new name in the document's own type, writes there, and the document
    // then edits the new file.
    static void saveAs(DocumentBase& document, QWidget* window, Completion done = {});
    // Revert to Saved is offered while the document has unsaved changes and a file.
    static bool canRevert(const DocumentBase& document);
    // Asks for confirmation, then reads the file again; a failed read is shown.
    static void revertToSaved(DocumentBase& document, QWidget* window);

    // Before an edited document goes (its window closes, the application quits): a document
    // with a file is autosaved in place (a failure asks whether to close without saving); an
    // untitled one asks the save-changes question. `done` gets Saved or Discarded when the
    // document may go, Cancelled or Failed when it must stay. An unedited document may go at
    // once (Saved).
    static void prepareToClose(DocumentBase& document, QWidget* window, Completion done);

    // Another program changed the file of the edited `document`: asks whether to keep this
    // version (the next save writes over the file) or load the version on disk (the changes
    // made here go). `done` gets true when this version was kept. A failed load is shown.
    static void askAboutOutsideChange(
        DocumentBase& document, QWidget* window, std::function<void(bool keptThisVersion)> done = {});
    // Tells that reading the changed file of an unedited document failed.
    static void reportReloadFailure(const DocumentBase& document, const Error& error, QWidget* window);

    // The name of the window that shows the file at `path`, when another document than
    // `document` has it open (in a window of its own or in a folder window's pane); else empty.
    // Save As refuses such a path before it asks whether to replace the file.
    static QString windowShowingFile(const DocumentBase& document, const QString& path);
    // The alert that refuses it.
    static Alert openElsewhereAlert(const QString& fileName, const QString& windowName);

    // True while a revert or outside-change question about `document` waits for its answer.
    static bool hasOpenQuestion(const DocumentBase& document);

    // The end of the session (logout, shutdown, a terminating signal): keeps the unsaved
    // changes of `document` without asking anything. A document with a file is written in place
    // when that is safe; one with an open revert or outside-change question, whose file changed
    // on disk, is gone or could not be read, and every untitled one, is written to its autosave
    // copy instead, which the next start reopens. False (with `error`) when nothing could be
    // written.
    static bool keepWithoutQuestions(DocumentBase& document, Error* error);

    // The alert that tells writing `document` failed: its name and the reason.
    static Alert saveFailureAlert(const DocumentBase& document, const Error& error);
    // Shows that alert.
    static void reportFailure(const DocumentBase& document, const Error& error, QWidget* window);

    // The texts of the questions.
    static QString saveChangesMessage(const QString& displayName);
    static QString saveChangesInformativeText();
    static QString saveButtonTitle(); // "Save…"
    static QString dontSaveButtonTitle(); // "Don't Save"
    static QString cancelButtonTitle(); // "Cancel"
    static QString saveFailedMessage(const QString& displayName);
    static QString revertMessage(const QString& displayName);
    static QString revertButtonTitle(); // "Revert"
    static QString closeAnywayButtonTitle(); // "Close Without Saving"
    static QString outsideChangeMessage(const QString& displayName);
    static QString keepThisVersionButtonTitle(); // "Keep This Version"
    static QString loadVersionOnDiskButtonTitle(); // "Load Version on Disk"
    // The window title: the name, with " — Edited" while there are unsaved changes.
    static QString windowTitle(const QString& displayName, bool edited);

private:
    static void runSavePanel(DocumentBase& document, QWidget* window, Completion done);
};

} // namespace tw
