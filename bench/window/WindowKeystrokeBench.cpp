// What one key costs in the real document window: the application started as main() starts it,
// a ~300-page screenplay opened in its window (1280 × 900), the sidebar open on the navigator
// and the preview's PDF built once. Keys go through the text view's key path, one every 150 ms
// as a writer types; between two keys the event loop runs freely, so everything a key sets off
// on the main thread (restyling, repaint, the navigator's update, the statistics, taking over
// the background builds) falls into its interval.
//
// For each key it reports the main thread's CPU time over the interval, the wall time of the key
// itself (sent and its posted events handled) and the whole process's CPU time over the interval
// (the background outline, statistics and PDF builds included): median and 99th percentile in
// milliseconds. Cases: letters typed on page 150, Return there, a paste of 50 lines there; then
// the same with the sidebar closed.
//
// With --idle SECONDS it types nothing: once the window has settled and the other threads have
// gone quiet (two minutes at most) it reports the main thread's CPU per second of the focused
// window sitting idle for SECONDS (the caret blinking), per second (median and largest) and over
// the whole while; then, over a second while as long, which widgets painted: paint events and
// painted area in pixels by widget class, and the caret's own rectangle for comparison; and the
// timer events, posted calls and update requests delivered, by their owner.
//
// Run under a display (xvfb-run -a) or offscreen:
//   build/ci/bench/tw_bench_window [--keys N] [--pages N] [--idle SECONDS] [--write-script FILE PAGES]
// With --write-script it only writes the generated screenplay of PAGES pages to FILE.

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/StartupLog.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/ScreenGlyphs.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorViewController.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/model/ThemeController.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/BenchApplication.h"
#include "support/BenchScreenplay.h"
#include "support/WindowBench.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace tw;
using WindowBench::cpuMilliseconds;
using WindowBench::loadAverage;
using WindowBench::percentile;
using WindowBench::runFor;

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000)
{
    return WindowBench::waitFor(done, timeoutMs);
}

struct Samples {
    std::vector<double> mainThread;
    std::vector<double> keyWall;
    std::vector<double> process;
};

void report(const char* name, const Samples& samples)
{
    std::printf("%-28s keys %3zu  main thread median %6.2f p99 %6.2f ms | key wall median %6.2f p99 %6.2f ms"
                " | process CPU median %7.2f p99 %7.2f ms\n",
        name, samples.mainThread.size(), percentile(samples.mainThread, 50),
        percentile(samples.mainThread, 99), percentile(samples.keyWall, 50), percentile(samples.keyWall, 99),
        percentile(samples.process, 50), percentile(samples.process, 99));
    std::fflush(stdout);
}

class Bench {
public:
    Bench(TWTextView* view, Document* document)
        : m_view(view)
        , m_document(document)
    {
    }

    void moveTo(qsizetype position)
    {
        QTextCursor cursor = m_view->textCursor();
        cursor.setPosition(int(position));
        m_view->setTextCursor(cursor);
        m_view->ensureCursorVisible();
        runFor(400);
    }

    // One key, then the rest of its 150 ms interval in the event loop.
    void key(
        Samples& samples, int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const double thread0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(m_view, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(m_view, &release);
        QApplication::processEvents();
        samples.keyWall.push_back(double(wall.nsecsElapsed()) / 1e6);
        runFor(int(std::max<qint64>(1, 150 - wall.elapsed())));
        samples.mainThread.push_back(cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
        samples.process.push_back(cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0);
    }

    // Lets every pending build and outline finish, untimed.
    void settle()
    {
        runFor(300);
        waitFor([&] { return !m_document->isBuildPending() && m_document->pdf(); }, 120000);
        runFor(300);
    }

    void run(const char* suffix, int keys)
    {
        const QString text = m_view->engine()->string();
        const qsizetype middle = text.indexOf(u'\n', text.size() / 2);

        Samples typing;
        moveTo(middle);
        // On the monotonic clock, so a profile recorded with it (perf record -k CLOCK_MONOTONIC)
        // can be cut to one round.
        const double typingStart = cpuMilliseconds(CLOCK_MONOTONIC) / 1000;
        for (int typed = 0; typed < keys; ++typed) {
            if (typed % 6 == 5)
                key(typing, Qt::Key_Space, QStringLiteral(" "));
            else
                key(typing, Qt::Key_A + typed % 26, QString(QChar(u'a' + typed % 26)));
        }
        report(qPrintable(QStringLiteral("typing%1").arg(QLatin1StringView(suffix))), typing);
        std::fprintf(stderr, "typing%s: monotonic %.6f,%.6f\n", suffix, typingStart,
            cpuMilliseconds(CLOCK_MONOTONIC) / 1000);
        settle();

        Samples returns;
        for (int pressed = 0; pressed < keys / 3; ++pressed)
            key(returns, Qt::Key_Return, QStringLiteral("\r"));
        report(qPrintable(QStringLiteral("return%1").arg(QLatin1StringView(suffix))), returns);
        settle();

        QStringList fifty;
        for (int line = 0; line < 50; ++line)
            fifty.append(line % 5 == 0
                    ? QStringLiteral("MARA")
                    : QStringLiteral("The tide comes in over the stones, line %1.").arg(line));
        QApplication::clipboard()->setText(fifty.join(u'\n'));
        Samples pastes;
        for (int pasted = 0; pasted < std::max(5, keys / 6); ++pasted)
            key(pastes, Qt::Key_V, QString(), Qt::ControlModifier);
        report(qPrintable(QStringLiteral("paste 50 lines%1").arg(QLatin1StringView(suffix))), pastes);
        settle();
    }

private:
    TWTextView* m_view;
    Document* m_document;
};

// Paint events and painted pixels by the class of the widget painted, and what the event loop
// delivered meanwhile that could have woken it: timer events by the timer's owner (a QTimer's
// parent, or the object that started the timer) and its interval, posted calls, deferred
// deletions and update requests by their receiver.
class PaintCounter : public QObject {
public:
    struct Tally {
        int events = 0;
        qint64 pixels = 0;
    };

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            Tally& tally = m_tallies[QByteArray(watched->metaObject()->className())];
            ++tally.events;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                tally.pixels += qint64(rect.width()) * rect.height();
        } else if (event->type() == QEvent::Timer) {
            // Named once per timer: the lookup of its interval is not cheap, and the counting is
            // part of what is measured.
            const std::pair<QObject*, int> key(watched, static_cast<QTimerEvent*>(event)->timerId());
            auto named = m_timerCounts.find(key);
            if (named == m_timerCounts.end())
                named = m_timerCounts.emplace(key, &m_wakes[timerName(watched, key.second)]).first;
            ++*named->second;
        } else if (event->type() == QEvent::MetaCall || event->type() == QEvent::DeferredDelete
            || event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater) {
            const char* kind = event->type() == QEvent::MetaCall ? "posted call to "
                : event->type() == QEvent::DeferredDelete        ? "deferred delete of "
                                                                 : "update request of ";
            ++m_wakes[QByteArray(kind) + watched->metaObject()->className()];
        }
        return false;
    }

    const std::map<QByteArray, Tally>& tallies() const { return m_tallies; }
    const std::map<QByteArray, int>& wakes() const { return m_wakes; }

private:
    static QByteArray timerName(QObject* receiver, int id)
    {
        const QObject* owner = receiver;
        QByteArray name = "timer ";
        if (qobject_cast<const QTimer*>(receiver) && receiver->parent()) {
            owner = receiver->parent();
            name += "QTimer in ";
        }
        name += owner->metaObject()->className();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(receiver)) {
                if (timer.timerId == id)
                    name += " every " + QByteArray::number(timer.interval) + " ms";
            }
        }
        return name;
    }

    std::map<QByteArray, Tally> m_tallies;
    std::map<QByteArray, int> m_wakes;
    std::map<std::pair<QObject*, int>, int*> m_timerCounts;
};

// The focused window left alone for `seconds`. The figure is taken first with nothing of the
// benchmark's own on the main thread: one timer ends the while, and a thread of its own reads
// the main thread's processor clock every second. Then the window is left alone as long again
// with every event counted, to list what painted and what woke the event loop (the counting
// costs the main thread time of its own, so it is kept out of the figure).
void measureIdle(TWTextView* view, int pages, int seconds)
{
    clockid_t mainClock;
    if (pthread_getcpuclockid(pthread_self(), &mainClock) != 0)
        mainClock = CLOCK_THREAD_CPUTIME_ID;
    // On the monotonic clock, so a profile recorded with it can be cut to the idle while.
    const double idleStart = cpuMilliseconds(CLOCK_MONOTONIC) / 1000;
    std::fprintf(stderr, "idle from monotonic %.6f\n", idleStart);
    std::vector<double> perSecond;
    std::atomic<bool> done = false;
    const double whole0 = cpuMilliseconds(mainClock);
    const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    std::thread sampler([&] {
        double last = whole0;
        for (int second = 0; second < seconds && !done; ++second) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double now = cpuMilliseconds(mainClock);
            perSecond.push_back(now - last);
            last = now;
        }
    });
    runFor(seconds * 1000);
    const double whole = (cpuMilliseconds(mainClock) - whole0) / seconds;
    const double process = (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / seconds;
    done = true;
    sampler.join();
    std::fprintf(stderr, "idle: monotonic %.6f,%.6f\n", idleStart, cpuMilliseconds(CLOCK_MONOTONIC) / 1000);
    const InsertionPoint* caret = view->insertionPoint();
    std::printf("idle %d pages, %d s, focused %s, caret %s %dx%d: main thread %.2f ms per second (median "
                "second %.2f, largest %.2f), process %.2f ms per second; load %s\n",
        pages, seconds, view->hasFocus() ? "yes" : "no", caret->isVisible() ? "shown" : "hidden",
        caret->width(), caret->height(), whole, percentile(perSecond, 50), percentile(perSecond, 100),
        process, loadAverage().constData());

    PaintCounter counter;
    qApp->installEventFilter(&counter);
    runFor(seconds * 1000);
    qApp->removeEventFilter(&counter);
    std::printf("  counted over a further %d s:\n", seconds);
    for (const auto& [name, tally] : counter.tallies())
        std::printf("  painted %-28s %5d events, %9lld pixels\n", name.constData(), tally.events,
            static_cast<long long>(tally.pixels));
    for (const auto& [name, count] : counter.wakes())
        std::printf("  delivered %5d  %s\n", count, name.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() == 3 && arguments.first() == u"--write-script") {
        QFile file(arguments.at(1));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(BenchScreenplay::screenplay(arguments.at(2).toInt()).toUtf8());
        return 0;
    }
    int keys = 90;
    // The generated script's length in its own pages; 300 make some 320 pages of the default
    // stylesheet.
    int pages = 300;
    int idleSeconds = 0;
    for (qsizetype at = 0; at + 1 < arguments.size(); at += 2) {
        if (arguments.at(at) == u"--keys")
            keys = std::max(6, arguments.at(at + 1).toInt());
        else if (arguments.at(at) == u"--pages")
            pages = std::max(1, arguments.at(at + 1).toInt());
        else if (arguments.at(at) == u"--idle")
            idleSeconds = std::max(1, arguments.at(at + 1).toInt());
    }

    // The user's own settings and files stay untouched: every standard location points into a
    // temporary home.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tarnwick-bench-XXXXXX"));
    WindowBench::useTemporaryHome(home);

    QApplication app(argc, argv);
    WindowBench::setUpApplication();

    const QString path = home.filePath(QStringLiteral("harbour.fountain"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(BenchScreenplay::screenplay(pages).toUtf8());
    }

    WindowBench::LaunchedDelegate launched(home.filePath(QStringLiteral("caches")));
    AppDelegate& delegate = launched.delegate;

    const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
    auto* document = opened.isEmpty() ? nullptr : qobject_cast<Document*>(opened.first());
    if (!document || document->windowControllers().isEmpty())
        return 2;
    auto* controller = qobject_cast<MainWindowController*>(document->windowControllers().first());
    Window* window = controller ? controller->windowIfLoaded() : nullptr;
    if (!window || !waitFor([&] { return window->isVisible(); }))
        return 3;
    window->resize(1280, 900);
    auto* split = qobject_cast<MainSplitViewController*>(controller->contentViewController());
    auto* editor = split ? split->findChild<EditorViewController*>() : nullptr;
    if (!editor || !waitFor([&] { return editor->isViewAppeared(); }))
        return 4;
    split->openSidebar();
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = split->findChild<NavigatorViewController*>();
    if (!navigator
        || !waitFor([&] { return navigator->isViewAppeared() && navigator->tableView()->rowCount() > 1; }))
        return 5;
    // The preview's PDF, built once.
    if (!waitFor([&] { return document->pdf() != nullptr; }, idleSeconds > 0 ? 900000 : 120000))
        return 6;
    window->activateWindow();
    editor->textView()->setFocus();
    if (idleSeconds > 0) {
        // The caret fades as it does in the application (the benchmarks' set-up turns fades off).
        InsertionPoint::setFadeDuration(250);
        Bench(editor->textView(), document).settle();
        TWTextView* view = editor->textView();
        const QString& text = view->engine()->string();
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(std::max<qsizetype>(0, text.indexOf(u'\n', text.size() / 2))));
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
        runFor(3000);
        // What opening set going on other threads finishes first (after a long text, giving its
        // memory back walks every heap for seconds, and its page-table flushes interrupt the
        // main thread too): the measure is of a window left alone, not of the end of its opening.
        QElapsedTimer quieting;
        quieting.start();
        for (;;) {
            const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            const double thread0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
            runFor(1000);
            const double others = (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0)
                - (cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
            if (others < 5 || quieting.elapsed() > 120000)
                break;
        }
        std::fprintf(stderr, "other threads quiet after %.1f s more\n", quieting.elapsed() / 1000.0);
        measureIdle(view, document->pageCount(), idleSeconds);
        home.remove();
        _exit(0);
    }
    std::printf("script: %lld characters, %d navigator rows, %d pages; resident %.1f MB\n",
        static_cast<long long>(editor->engine()->length()), navigator->tableView()->rowCount(),
        document->pageCount(), StartupLog::residentMegabytes());

    Bench bench(editor->textView(), document);
    bench.run("", keys);
    split->collapseSidebar();
    bench.settle();
    bench.run(" (sidebar closed)", keys);
    std::printf("resident at the end %.1f MB\n", StartupLog::residentMegabytes());
    std::fflush(stdout);
    // The window and documents go with the process; closing them is not what is measured. _exit
    // skips every destructor, the temporary home's too.
    home.remove();
    _exit(0);
}
