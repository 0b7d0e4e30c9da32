#pragma once

// The text view the editor benchmarks time keys in: offscreen, 1000 x 800, Courier Prime 12,
// margins as the window sets them, spelling as asked (off unless asked). The caller attaches its styling to
// `engine` before show(). Keys go through the view's key path, then the event loop draws what they changed.

#include "EditorBenchApplication.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/TWTextView.h"
#include "text/model/SpellingState.h"
#include "text/model/TextEngine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <vector>

struct BenchTextView {
    explicit BenchTextView(const QString& text, bool spelling = false)
    {
        editorBenchApplication();
        storage->setString(text);
        engine = std::make_unique<tw::TextEngine>(storage, &undo);
        view = std::make_unique<tw::TWTextView>();
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1000, 800);
        view->setEditorFont(tw::FontSpec(QStringLiteral("Courier Prime"), 12));
        view->setEngine(engine.get());
        view->awakeFromNib();
        view->setContinuousSpellCheckingEnabled(spelling);
        view->setCanResizeMargins(true);
        view->resizeMargins();
        engine->setMaxColumnWidth(view->maxColumnWidth());
    }

    void show()
    {
        view->show();
        view->setFocus();
        QApplication::processEvents();
        // With spelling on, the opened text is checked whole off the main thread, and its result
        // is drawn once it comes: the keys are timed after that.
        QElapsedTimer waited;
        waited.start();
        while (view->spelling()->isCheckingWholeText() && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
    }

    // Puts the caret at `position` and draws what the move left to draw (the scroll bar after an
    // undo), so that the next timed key is charged with its own work only.
    void moveTo(qsizetype position)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(int(position));
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
        view->viewport()->repaint();
        QApplication::processEvents();
    }

    // Kept out of line so that a profiler can collect exactly the keys (callgrind
    // --toggle-collect='BenchTextView::key*').
    [[gnu::noinline]] void key(
        int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(view.get(), &release);
        QApplication::processEvents();
    }

    std::shared_ptr<tw::TextStorage> storage = std::make_shared<tw::TextStorage>();
    tw::UndoManager undo;
    std::unique_ptr<tw::TextEngine> engine;
    std::unique_ptr<tw::TWTextView> view;
};

// The median, 99th percentile and maximum of the keys' times, as the run's counters.
inline void reportKeyTimes(benchmark::State& state, std::vector<double>& milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p99_ms"]
        = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    state.counters["max_ms"] = milliseconds.back();
}

// Types one letter (a, b, c, ...) through `view`'s key path per iteration of `state`, each key
// timed on its own with what it sets off, and reports the keys' times. Returns the keys typed.
template <typename View> int typeTimedLetters(benchmark::State& state, View& view)
{
    std::vector<double> times;
    QElapsedTimer timer;
    int typed = 0;
    for (auto _ : state) {
        const QString letter = QString(QChar(u'a' + typed % 26));
        timer.start();
        view.key(Qt::Key_A + typed % 26, letter);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
        ++typed;
    }
    reportKeyTimes(state, times);
    return typed;
}
