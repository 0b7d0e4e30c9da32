#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tw {

class Document;
class SprintBar;
class SprintTimer;
class TWPopover;
class TimerScheduler;
class UserDefaults;

// The document window's share of a writing sprint, around the sprint bar it puts into the
// toolbar's slot. While bound to the timer (the window's view is shown) it follows every change
// of the remaining time:
// - the first change of a sprint adds the document's whole text to the timer's starting texts
//   and widens the bar;
// - each change sets the filled share and the remaining time;
// - the end (the remaining time at or below the threshold) adds the document's text to the
//   ending texts and shows "Great job!" with the post icon for ten seconds, during which a click
//   posts the result; then the bar collapses;
// - a cancelled sprint collapses the bar.
// A click at any other time opens the sprint popover next to the bar, or closes it when open.
// Closing the window during a sprint adds the document's text to the ending texts.
class SprintBarController : public QObject {
    Q_OBJECT

public:
    static constexpr double completedFaceSeconds = 10;

    // `slot` receives the bar. The timer, settings and scheduler default to the application's.
    SprintBarController(QWidget* slot, SprintTimer* timer = nullptr, UserDefaults* defaults = nullptr,
        TimerScheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~SprintBarController() override;

    SprintBar* bar() const { return m_bar; }
    void setDocument(Document* document);
    void setColors(const QColor& active, const QColor& inactive);
    // Opens the result post instead of the browser (tests).
    void setOpenURL(std::function<void(const class QUrl&)> open) { m_openURL = std::move(open); }

    void bind();
    void unbind();
    void windowWillClose();

    void sprintBarClicked();
    bool isPopoverOpen() const;

private:
    void elapsedTimeChanged(double remaining);
    void setOpen(bool open);
    void tweetSuccess();
    QString documentText() const;

    QPointer<QWidget> m_slot;
    SprintBar* m_bar = nullptr;
    SprintTimer& m_timer;
    UserDefaults& m_defaults;
    TimerScheduler* m_scheduler = nullptr;
    std::unique_ptr<TimerScheduler> m_ownScheduler;
    QPointer<Document> m_document;
    QPointer<TWPopover> m_popover;
    QMetaObject::Connection m_binding;
    QDateTime m_collectedSprint; // start time of the sprint whose starting text was added
    QDateTime m_endedSprint; // start time of the sprint whose ending text was added
    quint64 m_closeTimer = 0;
    bool m_showingCompletion = false;
    std::function<void(const class QUrl&)> m_openURL;
};

} // namespace tw
