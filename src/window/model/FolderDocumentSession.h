#pragma once

#include "platform/Error.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tw {

class Binder;
class BinderItem;
class Document;
class TimerScheduler;

// The document a folder window's pane shows, and when it is written back.
//
// The session owns the shown document (the binder hands out documents nobody else keeps). A
// switch opens the chosen file first and, only when that worked, writes the shown document and
// hands it back to the caller, which lets it go once nothing shows it any more. So a file that
// is gone or unreadable changes nothing: the shown document is neither saved nor replaced.
//
// Writing back: a document is saved to its own file only when it has unsaved changes, and never
// when the last read of its file failed, so a half-read document can never replace the file it
// came from. A save that fails keeps the document shown: the switch is refused with the save's
// error rather than dropping the user's changes.
//
// While started, a repeating timer (every autosaveInterval seconds, on the given scheduler)
// writes the shown document back by the same rule; stop() ends it. Main thread only.
class FolderDocumentSession : public QObject {
    Q_OBJECT

public:
    static constexpr double autosaveInterval = 6.0;

    struct SwitchResult {
        // True when the chosen document is now the shown one.
        bool switched = false;
        // Why not, when it is not (the binder's or the save's error).
        Error error;
        // The document shown before, for the caller to let go after taking it off screen.
        std::unique_ptr<Document> previous;
    };

    explicit FolderDocumentSession(TimerScheduler& timers, QObject* parent = nullptr);
    ~FolderDocumentSession() override;

    Document* currentDocument() const { return m_current.get(); }

    // Opens `item` of `binder` and makes it the shown document, writing back the one shown
    // before. A null item changes nothing and reports no error.
    SwitchResult switchTo(const Binder& binder, const BinderItem* item);

    // Writes the document back when it needs it (see above). True when nothing had to be
    // written or the save worked; false with `error` set when the save failed.
    static bool saveIfNeeded(Document& document, Error* error = nullptr);
    // The same for the shown document; true without one.
    bool saveCurrentIfNeeded(Error* error = nullptr);

    // Writes the shown document back and hands it over, leaving the session empty. When the
    // save fails the document is still handed over, with `error` set.
    std::unique_ptr<Document> takeCurrentDocument(Error* error = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_timer != 0; }

Q_SIGNALS:
    // A timed save failed; the document keeps its changes and the timer keeps running.
    void autosaveFailed(const Error& error);

private:
    void scheduleNext();
    void fire();

    TimerScheduler& m_timers;
    std::unique_ptr<Document> m_current;
    quint64 m_timer = 0;
};

} // namespace tw
