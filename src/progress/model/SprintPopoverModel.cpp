/*
 * Connects the sprint popover's field and button to the timer and supplies its rows from the
 * recent history. Appearing loads the saved length, subscribes to the timer and picks the start or
 * stop state; disappearing saves the length and unsubscribes. In between, setElapsedTime() chooses
 * the field's text from a value that runs from the full duration down to zero. The field is
 * display and input at once: startSprint() reads it as minutes, so it has to hold a plain number
 * whenever the timer is idle.
 */
#include "progress/model/SprintPopoverModel.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "progress/model/DurationText.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintTimer.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace tw {

namespace {

// Halves round away from zero: 89 s gives 1 and 90 s gives 2. Infinite or NaN input gives 0, as it
// has no integer value.
qint64 roundedMinutes(double seconds)
{
    return std::isfinite(seconds) ? std::llround(seconds / 60) : 0;
}

// Drops the fraction instead, so 119 s gives 1.
qint64 truncatedMinutes(double seconds)
{
    return std::isfinite(seconds) ? static_cast<qint64>(std::trunc(seconds / 60)) : 0;
}

} // namespace

SprintPopoverModel::SprintPopoverModel(SprintTimer& timer, SprintHistoryManager& history,
    UserDefaults& defaults, TimerScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_timer(timer)
    , m_history(history)
    , m_defaults(defaults)
    , m_scheduler(scheduler)
{
}

SprintPopoverModel::~SprintPopoverModel()
{
    QObject::disconnect(m_binding);
    // The scheduled block captures this, so it must not outlive the model.
    if (m_pendingReload)
        m_scheduler.cancel(m_pendingReload);
}

void SprintPopoverModel::viewWillAppear()
{
    const QString key = Global::UserDefaults::lastDodarIzorizDuration();
    // A running sprint keeps its own length, and with nothing stored the timer's present duration
    // stays.
    if (!m_timer.isRunning() && m_defaults.objectForKey(key).isValid()) {
        const double seconds = double(m_defaults.integerForKey(key)) * 60;
        m_timer.setDuration(seconds);
        m_timer.setElapsedTime(seconds);
    }
    // The signal reports only later changes, so the present value is put in by hand.
    setElapsedTime(m_timer.elapsedTime());
    // Dropping an earlier connection first keeps a repeated appearance from handling each change
    // twice.
    QObject::disconnect(m_binding);
    m_binding
        = connect(&m_timer, &SprintTimer::elapsedTimeChanged, this, &SprintPopoverModel::setElapsedTime);
}

void SprintPopoverModel::viewDidAppear()
{
    if (m_timer.isRunning())
        enterActiveState();
    else
        enterStartingState();
}

void SprintPopoverModel::viewWillDisappear()
{
    // During a sprint the field shows a countdown, and "12:34" would parse as 12, so the length is
    // taken from the timer instead.
    const qint64 minutes
        = m_timer.isRunning() ? roundedMinutes(m_timer.duration()) : integerValue(m_fieldText);
    m_defaults.set(Global::UserDefaults::lastDodarIzorizDuration(), minutes);
}

void SprintPopoverModel::viewDidDisappear()
{
    QObject::disconnect(m_binding);
}

void SprintPopoverModel::setElapsedTime(double seconds)
{
    m_elapsedTime = seconds;
    const float threshold = SprintTimer::EndThreshold;
    // A value equal to the full length means the countdown has not moved. This test comes first,
    // so with a zero duration, where both tests hold, the field shows 0 and no end is handled. The
    // comparison is in single precision, with the timer's own end threshold.
    if (std::fabs(static_cast<float>(seconds - m_timer.duration())) <= threshold) {
        // Idle, or just stopped or restarted.
        m_fieldText = QString::number(truncatedMinutes(m_timer.duration()));
    } else if (std::fabs(static_cast<float>(seconds)) <= threshold) {
        // The sprint has just reached its end; its record arrives later.
        enterStartingState();
        // A second value near zero replaces the waiting reload instead of adding another.
        if (m_pendingReload)
            m_scheduler.cancel(m_pendingReload);
        m_pendingReload = m_scheduler.schedule(0.1, [this] {
            m_pendingReload = 0;
            Q_EMIT reloadTable();
        });
    } else {
        m_fieldText = DurationText::stringValueWithFormat(seconds);
    }
    Q_EMIT changed();
}

void SprintPopoverModel::enterStartingState()
{
    m_buttonTitle = QStringLiteral("Start");
    m_timerStart = true;
    m_timerActive = false;
    m_fieldEditable = true;
    // Puts the full length back in place of a leftover countdown, so that the next start reads
    // whole minutes.
    m_fieldText = QString::number(roundedMinutes(m_timer.duration()));
    Q_EMIT changed();
    Q_EMIT reloadTable();
}

void SprintPopoverModel::enterActiveState()
{
    m_buttonTitle = QStringLiteral("Stop");
    m_timerStart = false;
    m_timerActive = true;
    m_fieldEditable = false;
    Q_EMIT changed();
    Q_EMIT focusAway();
    Q_EMIT reloadTable();
}

void SprintPopoverModel::startSprint()
{
    const double seconds = double(integerValue(m_fieldText)) * 60;
    // The duration goes first because setElapsedTime() compares each reported value with it; the
    // other way round, the new value would be measured against the old length.
    m_timer.setDuration(seconds);
    m_timer.setElapsedTime(seconds);
    m_timer.start();
    enterActiveState();
}

bool SprintPopoverModel::toggleTimer(const QString& title)
{
    // The button's title carries the state: "Start" begins a sprint and any other title stops it.
    // The result tells whether one was begun.
    if (title == u"Start") {
        startSprint();
        return true;
    }
    // The flag is raised before the stop, so that whatever reacts to the stop already finds the
    // sprint cancelled.
    m_timer.setCancelled(true);
    m_timer.stop();
    enterStartingState();
    return false;
}

void SprintPopoverModel::start()
{
    startSprint();
}

QString SprintPopoverModel::announcementText() const
{
    if (m_timer.isRunning()) {
        return QStringLiteral("I\u2019m doing a ") + QString::number(truncatedMinutes(m_timer.duration()))
            + QStringLiteral(" minute sprint. No more Twitter until I\u2019m finished.");
    }
    return QStringLiteral("I\u2019m about to start a ") + QString::number(integerValue(m_fieldText))
        + QStringLiteral(" minute sprint. Who\u2019s in?");
}

std::optional<std::pair<int, int>> SprintPopoverModel::previousResult() const
{
    const QList<SprintRecord> recent = m_history.recentSprints();
    if (recent.isEmpty())
        return std::nullopt;
    // Minutes are truncated here but rounded in the rows: a sprint of 1530 s counts as 25 here and
    // is listed as 26.
    return std::make_pair(
        static_cast<int>(truncatedMinutes(recent.first().duration)), recent.first().wordCount);
}

int SprintPopoverModel::numberOfRows() const
{
    return static_cast<int>(m_history.recentSprints().size());
}

QVariantMap SprintPopoverModel::objectValue(int row) const
{
    const QList<SprintRecord> recent = m_history.recentSprints();
    // The history is read afresh on each call, so a row number may be out of date; it then yields
    // an empty map.
    if (row < 0 || row >= recent.size())
        return {};
    return rowObject(recent.at(row), row);
}

QVariantMap SprintPopoverModel::rowObject(const SprintRecord& record, int row)
{
    // The unit follows the rounded number, so 80 s reads as 1 "minute". A negative word count is
    // shown in dark red, and only the newest row carries the icon.
    const qint64 minutes = roundedMinutes(record.duration);
    return {
        { QStringLiteral("date"), record.date },
        { QStringLiteral("duration"), minutes },
        { QStringLiteral("units"), minutes == 1 ? QStringLiteral("minute") : QStringLiteral("minutes") },
        { QStringLiteral("wordCount"), record.wordCount },
        { QStringLiteral("wordCountUnits"),
            record.wordCount == 1 ? QStringLiteral("word") : QStringLiteral("words") },
        { QStringLiteral("wordCountColor"),
            record.wordCount < 0 ? QColor(0xaa, 0x00, 0x00) : QColor(Qt::black) },
        { QStringLiteral("showTwitterIcon"), row == 0 },
    };
}

// Reads the number at the front of the text: leading blanks, one optional sign, then digits up to
// the first other character. " 25 min" gives 25, "-5" gives -5, and text without leading digits
// gives 0.
qint64 SprintPopoverModel::integerValue(const QString& text)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    bool negative = false;
    if (index < text.size() && (text.at(index) == u'-' || text.at(index) == u'+')) {
        negative = text.at(index) == u'-';
        ++index;
    }
    qint64 value = 0;
    // Up to this limit, value * 10 + 9 still fits in 64 bits. Beyond it the remaining digits are
    // ignored and the value read so far is returned.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 9;
    for (; index < text.size() && text.at(index) >= u'0' && text.at(index) <= u'9'; ++index) {
        if (value > limit)
            break; // saturate rather than overflow
        value = value * 10 + (text.at(index).unicode() - u'0');
    }
    return negative ? -value : value;
}

} // namespace tw
