// What opening a long script costs in the real document window, what a key costs in it, what
// switching to the preview blocks, and what closing gives back.
//
// The application is started as main() starts it and a small script is opened first, so the
// window machinery is loaded; the resident memory then is the "fresh process" baseline. Then the
// long script is opened (1280 × 900, the sidebar on the navigator) and the benchmark reports:
// - the time until the editor first paints the script, and until its styling is complete;
// - the longest stretch the main thread did not return to the event loop while opening (a
//   5 ms heartbeat timer measures the gaps) and how often the editor repainted meanwhile;
// - the resident memory when interactive, when styled, and its peak;
// - for typed keys in the middle of the text (one every 150 ms): main-thread CPU per key interval,
//   median and 99th percentile;
// - for keys 51 ms apart (a fast typist), the process's CPU per key interval, background work
//   included, with the sidebar on the navigator and then collapsed (as its key collapses it);
// - the main thread's CPU per second of an idle focused window: before any edit (the caret
//   blinking), after the keys once their build and autosave are done, and over the 10 s after a
//   few keys (the timed autosave of the edits, 5 s after the last, included);
// - the longest main-thread block in the 3 s after switching to the preview, the resident memory
//   before and after it, and 1.5 s after returning to the editor;
// - the time to close the long script and the resident memory afterwards, against the baseline;
// - once the keys' build has settled, after a further quiet while, and after the close: where the
//   resident memory lies (main heap, the worker threads' heaps, other anonymous memory, fonts,
//   libraries, other files) and, when settled and after the close, each heap of the C library
//   with its free pieces and its free top.
//
// Run under a display (xvfb-run -a) or offscreen:
//   build/ci/bench/tw_bench_open --pages N | --megabytes M | --file PATH  [--keys K]
//       [--main-thread-writes]
// Every figure line ends with the machine's load average at the time, since the process CPU
// figures include what a loaded machine costs in cache misses and migrations.
// --exit-when-settled ends the process (running exit handlers, no destructors) once the keys'
// build is done and the window idles: a heap profiler then reports what a settled window holds
// as memory not freed at exit.
// --pages writes the generated screenplay of N pages; --megabytes repeats the body of a
// 120-page script (title page left out) until the text holds M million characters. Neither
// file is kept. --main-thread-writes writes the autosave on the main thread, as before the
// application wrote it in the background.

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/StartupLog.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "imports/DocumentImports.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/MemoryRelease.h"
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
#include "window/MainTabViewController.h"

#include "support/BenchApplication.h"
#include "support/BenchScreenplay.h"
#include "support/WindowBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

using namespace tw;
using WindowBench::cpuMilliseconds;
using WindowBench::loadAverage;
using WindowBench::percentile;
using WindowBench::runFor;

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000)
{
    return WindowBench::waitFor(done, timeoutMs);
}

// The peak resident memory of the process so far (VmHWM), in MB.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Where the resident memory lies, from /proc/self/smaps, in MB: the main heap, the worker
// threads' heaps (the C library aligns each to its 64 MB reservation), other anonymous memory
// (large blocks the allocator maps on their own, thread stacks, Qt's buffers), fonts, libraries
// and other mapped files.
void reportResidentParts(const char* when)
{
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    constexpr quint64 heapAlignment = quint64(64) << 20;
    double mainHeap = 0, threadHeaps = 0, anonymous = 0, fonts = 0, libraries = 0, files = 0;
    int threadHeapCount = 0;
    std::vector<double> threadHeapRegions;
    double* current = nullptr;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A mapping's header begins with its address range; the fields after it end in a colon.
        const qsizetype space = line.indexOf(' ');
        const qsizetype dash = line.indexOf('-');
        if (space > 0 && dash > 0 && dash < space && !line.left(space).endsWith(':')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const quint64 start = fields.at(0).left(dash).toULongLong(nullptr, 16);
            const QByteArray path = fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray();
            if (path == "[heap]") {
                current = &mainHeap;
            } else if (path.isEmpty() && start % heapAlignment == 0 && fields.at(1).startsWith("rw")) {
                current = &threadHeaps;
                ++threadHeapCount;
                threadHeapRegions.push_back(0);
            } else if (path.isEmpty() || path.startsWith('[')) {
                current = &anonymous;
            } else if (path.endsWith(".ttf") || path.endsWith(".otf") || path.endsWith(".ttc")
                || path.endsWith(".pfb")) {
                current = &fonts;
            } else if (path.contains(".so")) {
                current = &libraries;
            } else {
                current = &files;
            }
        } else if (line.startsWith("Rss:") && current) {
            const double megabytes = line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
            *current += megabytes;
            if (current == &threadHeaps)
                threadHeapRegions.back() += megabytes;
        }
    }
    std::sort(threadHeapRegions.begin(), threadHeapRegions.end(), std::greater<>());
    QByteArray largest;
    for (std::size_t index = 0; index < std::min<std::size_t>(8, threadHeapRegions.size()); ++index)
        largest += QByteArray::number(threadHeapRegions[index], 'f', 0) + ' ';
    std::printf("resident by kind %s: main heap %.0f MB, %d worker heaps %.0f MB (largest %sMB), other "
                "anonymous %.0f MB, fonts %.0f MB, libraries %.0f MB, other files %.0f MB\n",
        when, mainHeap, threadHeapCount, threadHeaps, largest.constData(), anonymous, fonts, libraries,
        files);
}

// Each heap of the C library as it reports itself: the memory it holds from the system and
// what of that is free (its top included), in MB and free pieces.
void reportHeaps()
{
#if defined(__GLIBC__)
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return;
    malloc_info(0, stream);
    std::fclose(stream);
    const QByteArray xml(buffer, qsizetype(size));
    std::free(buffer);
    const auto attribute = [](const QByteArray& element, const char* name) {
        const QByteArray key = QByteArray(name) + "=\"";
        const qsizetype at = element.indexOf(key);
        if (at < 0)
            return 0.0;
        const qsizetype from = at + key.size();
        return element.mid(from, element.indexOf('"', from) - from).toDouble();
    };
    for (qsizetype at = xml.indexOf("<heap nr="); at >= 0; at = xml.indexOf("<heap nr=", at + 1)) {
        const QByteArray heap = xml.mid(at, xml.indexOf("</heap>", at) - at);
        const qsizetype rest = heap.indexOf("<total type=\"rest\"");
        const qsizetype system = heap.indexOf("<system type=\"current\"");
        if (rest < 0 || system < 0)
            continue;
        const QByteArray restElement = heap.mid(rest, heap.indexOf('>', rest) - rest);
        // The free total counts the top of the heap besides the free pieces its size classes
        // list (the small classes' pieces are counted in the fast total as well).
        double listed = 0;
        for (qsizetype piece = heap.indexOf("<size "); piece >= 0 && piece < rest;
             piece = heap.indexOf("<size ", piece + 1))
            listed += attribute(heap.mid(piece, heap.indexOf('>', piece) - piece), "total");
        for (qsizetype piece = heap.indexOf("<unsorted "); piece >= 0 && piece < rest;
             piece = heap.indexOf("<unsorted ", piece + 1))
            listed += attribute(heap.mid(piece, heap.indexOf('>', piece) - piece), "total");
        const qsizetype fast = heap.indexOf("<total type=\"fast\"");
        const double fastTotal
            = fast >= 0 ? attribute(heap.mid(fast, heap.indexOf('>', fast) - fast), "size") : 0;
        const double top = attribute(restElement, "size") - (listed - fastTotal);
        std::printf(
            "  heap %d: from the system %.0f MB, free %.0f MB in %.0f pieces, of which the top %.0f MB\n",
            int(attribute(heap, "nr")), attribute(heap.mid(system), "size") / (1 << 20),
            attribute(restElement, "size") / (1 << 20), attribute(restElement, "count"), top / (1 << 20));
    }
#endif
}

// Measures how long the main thread stays away from the event loop: a 5 ms timer notes the gap
// since its last firing.
class Heartbeat : public QObject {
public:
    Heartbeat()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, double(now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // Starts a new measurement; `outside` counts a block the caller timed itself.
    void reset(double outside = 0)
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = outside;
    }
    double longest() const { return m_longest; }
    // Its own wake-ups cost the main thread about 10 ms a second: stopped while CPU is measured
    // without it.
    void pause() { m_timer.stop(); }
    void resume()
    {
        m_timer.start();
        reset();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
};

// Counts the paints of a widget and remembers when the first came.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    int paints = 0;
    double first = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (first < 0)
                first = double(m_clock.nsecsElapsed()) / 1e6;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

struct Opened {
    Document* document = nullptr;
    MainWindowController* controller = nullptr;
    Window* window = nullptr;
    MainSplitViewController* split = nullptr;
    EditorViewController* editor = nullptr;
};

Opened open(AppDelegate& delegate, const QString& path)
{
    Opened result;
    const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
    result.document = opened.isEmpty() ? nullptr : qobject_cast<Document*>(opened.first());
    if (!result.document || result.document->windowControllers().isEmpty())
        return {};
    result.controller = qobject_cast<MainWindowController*>(result.document->windowControllers().first());
    result.window = result.controller ? result.controller->windowIfLoaded() : nullptr;
    if (!result.window)
        return {};
    result.split = qobject_cast<MainSplitViewController*>(result.controller->contentViewController());
    result.editor = result.split ? result.split->findChild<EditorViewController*>() : nullptr;
    return result;
}

// One typed character (a letter, every sixth a space) sent through the view's key path.
void typeKey(TWTextView* view, int typed)
{
    const int code = typed % 6 == 5 ? int(Qt::Key_Space) : int(Qt::Key_A) + typed % 26;
    const QString character = typed % 6 == 5 ? QStringLiteral(" ") : QString(QChar(u'a' + typed % 26));
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, character);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, character);
    QApplication::sendEvent(view, &release);
}

// Keys `interval` ms apart; the whole process's CPU over each key's interval, background work
// included, median and 99th percentile.
void reportFastKeys(const char* name, TWTextView* view, int keys, int interval)
{
    std::vector<double> process;
    std::vector<double> mainThread;
    // On the monotonic clock, so a profile recorded with it (perf record -k CLOCK_MONOTONIC) can
    // be cut to the keys (perf report --time START,END).
    const double start = cpuMilliseconds(CLOCK_MONOTONIC) / 1000;
    for (int typed = 0; typed < keys; ++typed) {
        const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        typeKey(view, typed);
        QApplication::processEvents();
        runFor(int(std::max<qint64>(1, interval - wall.elapsed())));
        process.push_back(cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0);
        mainThread.push_back(cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
    }
    std::printf("keys %d ms apart, %s: process CPU per key median %.2f p99 %.2f ms; main thread median "
                "%.2f p99 %.2f ms; load %s\n",
        interval, name, percentile(process, 50), percentile(process, 99), percentile(mainThread, 50),
        percentile(mainThread, 99), loadAverage().constData());
    std::fprintf(stderr, "keys %d ms apart, %s: monotonic %.6f,%.6f\n", interval, name, start,
        cpuMilliseconds(CLOCK_MONOTONIC) / 1000);
    std::fflush(stdout);
}

// The main thread's CPU per second while the focused window sits idle for `seconds`.
void reportIdle(const char* name, int seconds)
{
    const double thread0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double start = cpuMilliseconds(CLOCK_MONOTONIC) / 1000;
    runFor(seconds * 1000);
    std::fprintf(
        stderr, "idle %s: monotonic %.6f,%.6f\n", name, start, cpuMilliseconds(CLOCK_MONOTONIC) / 1000);
    std::printf("idle %s: main thread %.2f ms per second, process %.2f ms per second; load %s\n", name,
        (cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread0) / seconds,
        (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / seconds, loadAverage().constData());
    std::fflush(stdout);
}

QString script(const QStringList& arguments, int& pagesOrMegabytes, bool& byPages)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--megabytes"));
    if (at >= 0 && at + 1 < arguments.size()) {
        byPages = false;
        pagesOrMegabytes = arguments.at(at + 1).toInt();
        QString body = BenchScreenplay::screenplay(120);
        body = body.mid(body.indexOf(QStringLiteral("\n\n")) + 2);
        const qsizetype target = qsizetype(pagesOrMegabytes) * 1000 * 1000;
        QString text = QStringLiteral("Title: The Harbour\nAuthor: Nobody\n\n");
        text.reserve(target + body.size());
        while (text.size() < target)
            text += body;
        return text;
    }
    const qsizetype pagesAt = arguments.indexOf(QStringLiteral("--pages"));
    byPages = true;
    pagesOrMegabytes
        = pagesAt >= 0 && pagesAt + 1 < arguments.size() ? arguments.at(pagesAt + 1).toInt() : 3000;
    return BenchScreenplay::screenplay(pagesOrMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int keys = 60;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--keys"));
        at >= 0 && at + 1 < arguments.size())
        keys = std::max(6, arguments.at(at + 1).toInt());

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tarnwick-bench-XXXXXX"));
    WindowBench::useTemporaryHome(home);

    QApplication app(argc, argv);
    WindowBench::setUpApplication();
    if (arguments.contains(QStringLiteral("--main-thread-writes")))
        DocumentController::shared().setWritesInBackground(false);

    QString path;
    const qsizetype fileAt = arguments.indexOf(QStringLiteral("--file"));
    if (fileAt >= 0 && fileAt + 1 < arguments.size()) {
        path = arguments.at(fileAt + 1);
    } else {
        int size = 0;
        bool byPages = true;
        const QString text = script(arguments, size, byPages);
        path = home.filePath(QStringLiteral("long.fountain"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(text.toUtf8());
    }
    const QString smallPath = home.filePath(QStringLiteral("small.fountain"));
    {
        QFile file(smallPath);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(BenchScreenplay::screenplay(2).toUtf8());
    }

    WindowBench::LaunchedDelegate launched(home.filePath(QStringLiteral("caches")));
    AppDelegate& delegate = launched.delegate;

    // The baseline: a small script open in its window, everything settled.
    const Opened small = open(delegate, smallPath);
    if (!small.editor || !waitFor([&] { return small.editor->isViewAppeared(); }))
        return 2;
    waitFor([&] { return small.document->pdf() != nullptr; });
    runFor(1000);
    const double baseline = StartupLog::residentMegabytes();

    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    heartbeat.reset();
    const Opened big = open(delegate, path);
    const double openCall = double(clock.nsecsElapsed()) / 1e6;
    heartbeat.reset(openCall);
    if (!big.editor)
        return 3;
    big.window->resize(1280, 900);
    PaintCounter painted(clock);
    big.editor->textView()->viewport()->installEventFilter(&painted);
    if (!waitFor([&] { return big.editor->isViewAppeared() && painted.paints > 0; }))
        return 4;
    const double interactive = double(clock.nsecsElapsed()) / 1e6;
    const double interactiveBlock = heartbeat.longest();
    const double interactiveResident = StartupLog::residentMegabytes();
    const int paintsAtInteractive = painted.paints;
    heartbeat.reset();
    if (!waitFor([&] { return !big.editor->isStylingInProgress(); }, 600000))
        return 5;
    const double styled = double(clock.nsecsElapsed()) / 1e6;
    const double stylingBlock = heartbeat.longest();
    const double styledResident = StartupLog::residentMegabytes();
    std::printf("script: %lld characters, %lld paragraphs\n",
        static_cast<long long>(big.editor->engine()->length()),
        static_cast<long long>(big.editor->engine()->document()->blockCount()));
    std::printf("open call %.0f ms; first paint (interactive) %.0f ms, longest block until then %.0f ms, "
                "resident %.0f MB\n",
        openCall, interactive, interactiveBlock, interactiveResident);
    std::printf("styled %.0f ms, longest block while styling %.0f ms, editor paints while styling %d, "
                "resident %.0f MB\n",
        styled, stylingBlock, painted.paints - paintsAtInteractive, styledResident);
    std::fflush(stdout);

    // Keys in the middle of the text, the sidebar on the navigator.
    big.split->openSidebar();
    big.split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    runFor(2000);
    TWTextView* view = big.editor->textView();
    big.window->activateWindow();
    view->setFocus();
    {
        const QString& text = big.editor->engine()->string();
        const qsizetype middle = text.indexOf(u'\n', text.size() / 2);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(middle));
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
    }
    runFor(1000);
    // Idle before any edit: nothing to save or rebuild, the caret blinking.
    heartbeat.pause();
    reportIdle("on the navigator before any edit", 5);
    heartbeat.resume();
    std::vector<double> mainThread;
    std::vector<double> keyWall;
    double longestKeyBlock = 0;
    for (int typed = 0; typed < keys; ++typed) {
        const double thread0 = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        heartbeat.reset();
        typeKey(view, typed);
        QApplication::processEvents();
        keyWall.push_back(double(wall.nsecsElapsed()) / 1e6);
        runFor(int(std::max<qint64>(1, 150 - wall.elapsed())));
        longestKeyBlock = std::max({ longestKeyBlock, heartbeat.longest(), keyWall.back() });
        mainThread.push_back(cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread0);
    }
    std::printf(
        "typing %d keys: main thread per key median %.2f p99 %.2f ms; key wall median %.2f p99 %.2f ms; "
        "longest block %.0f ms; resident %.0f MB; load %s\n",
        keys, percentile(mainThread, 50), percentile(mainThread, 99), percentile(keyWall, 50),
        percentile(keyWall, 99), longestKeyBlock, StartupLog::residentMegabytes(), loadAverage().constData());
    std::fflush(stdout);

    // A fast typist, on the navigator and with the sidebar collapsed; then the idle window. Each
    // starts once the PDF build and the timed autosave of the keys before it have finished: the
    // autosave falls due 5 s after the last key, so an idle window that began sooner measured
    // the encoding and writing of the whole script, not the idle window.
    // The PDF build of a pause runs for seconds after its timer fired: settling waits until the
    // process's CPU stays under a tenth of a core for half a second (two minutes at most).
    const auto settle = [&] {
        runFor(300);
        waitFor([&] { return !big.document->isBuildPending(); }, 600000);
        waitFor(
            [&] { return !big.document->hasScheduledAutosave() && !big.document->isWritingInBackground(); },
            600000);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            const double process0 = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            runFor(500);
            if (cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process0 < 50)
                break;
        }
    };
    heartbeat.pause();
    settle();
    {
        // What the C library's heaps hand out, and what they keep free: part of that was never
        // touched, part of it stays resident between live blocks on the same pages.
        double inUse = 0;
        double heldFree = 0;
#if defined(__GLIBC__)
        const struct mallinfo2 heap = mallinfo2();
        inUse = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
        heldFree = double(heap.fordblks) / (1024 * 1024);
#endif
        std::printf(
            "settled after the keys: resident %.0f MB (heap in use %.0f MB, free in the heap %.0f MB); "
            "load %s\n",
            StartupLog::residentMegabytes(), inUse, heldFree, loadAverage().constData());
        reportResidentParts("when settled");
        reportHeaps();
    }
    {
        // Once nothing has been built or freed for a while, the threads' heaps give their free
        // tops back too.
        runFor(MemoryRelease::SettledDelayMs + 1000);
        std::printf("quiet for %d ms more: resident %.0f MB; load %s\n", MemoryRelease::SettledDelayMs + 1000,
            StartupLog::residentMegabytes(), loadAverage().constData());
        reportResidentParts("when quiet");
    }
    std::fflush(stdout);
    if (arguments.contains(QStringLiteral("--exit-when-settled"))) {
        home.remove();
        std::exit(0);
    }
    reportFastKeys("navigator shown", view, keys, 51);
    settle();
    reportIdle("on the navigator", 3);
    big.split->toggleSidebar();
    settle();
    reportFastKeys("sidebar collapsed", view, keys, 51);
    settle();
    reportIdle("sidebar collapsed", 3);
    big.split->toggleSidebar();
    settle();
    for (int typed = 0; typed < 5; ++typed) {
        typeKey(view, typed);
        QApplication::processEvents();
        runFor(150);
    }
    reportIdle("for 10 s after 5 keys, the autosave included", 10);
    settle();
    heartbeat.resume();

    // The preview.
    auto* tabs = big.split->findChild<MainTabViewController*>();
    if (tabs) {
        const double residentBefore = StartupLog::residentMegabytes();
        heartbeat.reset();
        QElapsedTimer wall;
        wall.start();
        tabs->selectPreview();
        const double switchCall = double(wall.nsecsElapsed()) / 1e6;
        heartbeat.reset(switchCall);
        runFor(3000);
        std::printf("preview: switch call %.0f ms, longest block in the next 3 s %.0f ms; resident %.0f MB "
                    "(%.0f MB before)\n",
            switchCall, heartbeat.longest(), StartupLog::residentMegabytes(), residentBefore);
        tabs->selectEditor();
        runFor(1500);
        std::printf("back in the editor after 1.5 s: resident %.0f MB\n", StartupLog::residentMegabytes());
    }

    // Closing gives the memory back.
    {
        QElapsedTimer wall;
        wall.start();
        heartbeat.reset();
        QPointer<Document> closing = big.document;
        const double closeStart = cpuMilliseconds(CLOCK_MONOTONIC) / 1000;
        big.document->close();
        const double closeCall = double(wall.nsecsElapsed()) / 1e6;
        waitFor([&] { return closing.isNull(); }, 60000);
        const double closed = double(wall.nsecsElapsed()) / 1e6;
        std::fprintf(
            stderr, "close: monotonic %.6f,%.6f\n", closeStart, cpuMilliseconds(CLOCK_MONOTONIC) / 1000);
        runFor(2000);
        const double after = StartupLog::residentMegabytes();
        std::printf(
            "close: call %.0f ms, document gone after %.0f ms, longest block %.0f ms; resident %.0f MB "
            "(baseline %.0f MB, %+.0f MB); peak resident %.0f MB\n",
            closeCall, closed, std::max(closeCall, heartbeat.longest()), after, baseline, after - baseline,
            peakResidentMegabytes());
        reportResidentParts("after the close");
        runFor(MemoryRelease::SettledDelayMs);
        std::printf("quiet for %d ms more: resident %.0f MB (%+.0f MB)\n", MemoryRelease::SettledDelayMs,
            StartupLog::residentMegabytes(), StartupLog::residentMegabytes() - baseline);
        reportResidentParts("after the close, quiet");
        reportHeaps();
    }
    std::fflush(stdout);
    // _exit skips every destructor, the temporary home's too.
    home.remove();
    _exit(0);
}
