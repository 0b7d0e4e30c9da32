#pragma once

#include "platform/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tw {

class Binder;
class BinderItem;
class Document;
class TimerScheduler;

// The questions a folder window's pane asks about the document it shows. The pane answers them
// with alerts and the save panel; tests answer them directly. Every answer arrives through its
// callback, at once or later, exactly once.
class FolderDocumentQuestions {
public:
    enum class OutsideChangeAnswer {
        KeepThisVersion, // the text shown is written over the other program's version
        LoadVersionOnDisk, // the text typed here goes; the file's version is shown
        Dismissed, // no answer (the question went with its window): nothing changes
    };
    enum class FailedSaveAnswer {
        SaveAs, // write the text to another file, which the document then edits
        DontSave, // let the typed text go
        Cancel, // stay on the document with its text
    };
    enum class Failure {
        Save, // a Save that failed; the document keeps its text
        Reload, // the changed file could not be read; the document keeps its text
        SaveAs, // writing to the chosen file failed
    };

    virtual ~FolderDocumentQuestions() = default;
    // Another program changed the file of the edited `document`.
    virtual void askAboutOutsideChange(
        Document& document, std::function<void(OutsideChangeAnswer answer)> answer)
        = 0;
    // Writing `document` to its file failed with `error` while the pane was about to let it go.
    virtual void askAboutFailedSave(
        Document& document, const Error& error, std::function<void(FailedSaveAnswer answer)> answer)
        = 0;
    // Where to write `document` instead; nothing when the user cancelled (the panel, or the
    // question asked before a package goes into a plain-text file: nothing is written then).
    virtual void chooseSavePath(
        Document& document, std::function<void(const std::optional<QString>& path)> chosen)
        = 0;
    // Tells a failure that needs no answer.
    virtual void tellFailure(Document& document, Failure failure, const Error& error) = 0;
};

// The document a folder window's pane shows, and when and how it is written back.
//
// The session owns the shown document (the binder hands out documents nobody else keeps). A
// switch opens the chosen file first and, only when that worked, lets the shown document go
// and hands it back to the caller, which deletes it once nothing shows it any more. So a file
// that is gone or unreadable changes nothing: the shown document is neither saved nor replaced.
//
// Letting the shown document go (a switch, the window closing) follows the document window's
// rules, so nothing typed is dropped without the user's answer:
// - an unedited document goes at once;
// - an edited one is saved to its file; when that worked it goes;
// - when another program changed the file since, the questions ask whether to keep this
//   version (it is then written over the file and goes) or to load the version on disk (the
//   typed text goes, by the user's choice);
// - when the save failed otherwise (the disk, the permissions, a file whose last read failed
//   and is never saved over) they ask Save As… (the text goes to another file), Don't Save
//   (the typed text goes) or Cancel (the document stays, with its text).
// Without questions installed, anything that would ask keeps the document instead.
//
// Only one of these roads runs at a time: while a question is open (isAsking()) a further
// switch, save or leave is refused and the timer skips its turn.
//
// While started, a repeating timer (every autosaveInterval seconds, on the given scheduler)
// saves the shown document when it is edited; an outside change found then is asked about as
// a Save asks, a file deleted meanwhile is not brought back by the timer, and a file whose last
// read failed is not saved over. Main thread only.
class FolderDocumentSession : public QObject {
    Q_OBJECT

public:
    static constexpr double autosaveInterval = 6.0;

    struct SwitchResult {
        // True when the chosen document is now the shown one.
        bool switched = false;
        // Why not, when it is not and it went wrong (the binder's error, or the failed save
        // when no questions are installed); null when the user chose to stay.
        Error error;
        // The document shown before, for the caller to let go after taking it off screen.
        std::unique_ptr<Document> previous;
    };
    using SwitchDone = std::function<void(SwitchResult result)>;
    // true: the road ended as asked (saved, or free to go); false: the document stays as it was.
    using Done = std::function<void(bool ok)>;

    explicit FolderDocumentSession(TimerScheduler& timers, QObject* parent = nullptr);
    ~FolderDocumentSession() override;

    // Not owned; must outlive the session or be unset first. None: nothing is asked.
    void setQuestions(FolderDocumentQuestions* questions) { m_questions = questions; }

    Document* currentDocument() const { return m_current.get(); }
    // The binder item the shown document was opened from.
    const BinderItem* currentItem() const { return m_currentItem; }
    bool isAsking() const { return m_asking; }

    // Opens `item` of `binder` and, once the shown document may go (see above), makes it the
    // shown one. `done` runs once, at once or after the questions were answered. A null item
    // changes nothing and reports no error.
    void switchTo(const Binder& binder, const BinderItem* item, SwitchDone done);

    // Makes the shown document ready to go (see above): true when it may.
    void prepareToLeave(Done done);

    // File > Save: writes the shown document to its file; an outside change is asked about
    // first (kept: written over; loaded: nothing left to save), any other failure told.
    void saveCurrent(Done done = {});

    // Without questions (the window goes without asking, the application ends): an edited
    // document is saved to its file when that is safe, and otherwise (another program changed
    // or removed the file, its last read failed, or the save failed) written to a copy in the
    // autosave folder, which the next start opens as an untitled document. True when the text
    // is in its file or that copy; `copyPath` receives the copy's path when one was made. A copy
    // path given on the way in is written again instead of making another copy.
    static bool writeWithoutAsking(Document& document, Error* error = nullptr, QString* copyPath = nullptr);
    // The same for the shown document; true without one. Written again, it writes the same copy.
    bool writeCurrentWithoutAsking(Error* error = nullptr, QString* copyPath = nullptr);

    // Writes the shown document without asking (above) and hands it over, leaving the session
    // empty. The document is handed over in any case.
    std::unique_ptr<Document> takeCurrentDocument(Error* error = nullptr, QString* copyPath = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer != 0; }

Q_SIGNALS:
    // A timed save failed; the document keeps its changes and the timer keeps running.
    void autosaveFailed(const Error& error);
    // The shown document changed (after a switch, or when it was taken).
    void currentDocumentChanged(Document* document);

private:
    // Gives `done` its answer where there is nothing to ask: false while a question is open,
    // true without a shown document. True when it answered.
    bool answeredAtOnce(const Done& done);
    // The leaving road of the shown `document` (see the class comment).
    void leave(Document& document, Done done);
    void save(Document& document, bool fromTimer, Done done);
    void askOutsideChange(Document& document, std::function<void(bool kept, bool loaded)> then);
    void askFailedSave(Document& document, const Error& error, Done done);
    void scheduleNext();
    void fire();

    TimerScheduler& m_timers;
    FolderDocumentQuestions* m_questions = nullptr;
    std::unique_ptr<Document> m_current;
    const BinderItem* m_currentItem = nullptr;
    bool m_asking = false;
    // The copy the shown document's text was last written to without asking, if any.
    QString m_keptCopy;
    // Why the last leave kept the document, when it went wrong and no one was asked.
    Error m_lastError;
    quint64 m_timer = 0;
};

} // namespace tw
