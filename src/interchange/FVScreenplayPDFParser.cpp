#include "interchange/FVScreenplayPDFParser.h"

#include "interchange/ScreenplayPDFClassifier.h"
#include "interchange/ScreenplayPDFExtractor.h"
#include "interchange/ScreenplayPDFFountainText.h"
#include "interchange/ScreenplayPDFLineLayout.h"
#include "interchange/ScreenplayPDFTitlePage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tw {

namespace {

// The reading threads still running. Trivially destructible, so that no exit handler touches it.
std::atomic<int> readersRunning { 0 };

// One extraction, shared by the waiting parser and the thread doing the work. Whichever lets go
// last frees it, so a parser that stopped waiting leaves nothing behind that the thread reads.
struct ExtractionJob {
    QByteArray data;
    FVScreenplayPDFParser::Extraction extract;
    std::mutex mutex;
    std::condition_variable finishedCondition;
    bool finished = false;
    // The reading thread's CPU clock, valid while `finished` is false (the thread is alive until
    // it sets `finished` under the mutex).
    std::optional<clockid_t> cpuClock;
    std::optional<QList<ScreenplayPDFPageWords>> pages;
    Error error;

    void run()
    {
        clockid_t clock;
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            const std::lock_guard<std::mutex> lock(mutex);
            cpuClock = clock;
        }
        Error failure;
        std::optional<QList<ScreenplayPDFPageWords>> words = extract(data, &failure);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            pages = std::move(words);
            error = std::move(failure);
            finished = true;
        }
        finishedCondition.notify_all();
    }
};

QString tr(const char* text)
{
    return QCoreApplication::translate("FVScreenplayPDFParser", text);
}

} // namespace

QString FVScreenplayPDFParser::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.pdfimport");
}

std::chrono::milliseconds FVScreenplayPDFParser::defaultTimeLimit()
{
    bool isNumber = false;
    const int milliseconds = qEnvironmentVariableIntValue(TimeLimitVariable, &isNumber);
    return isNumber && milliseconds > 0 ? std::chrono::milliseconds(milliseconds) : DefaultTimeLimit;
}

int FVScreenplayPDFParser::runningReaders()
{
    return readersRunning.load(std::memory_order_acquire);
}

int FVScreenplayPDFParser::endOfMain(int status, Leave leave)
{
    if (runningReaders() == 0)
        return status;
    if (leave)
        leave(status);
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

FVScreenplayPDFParser::FVScreenplayPDFParser(const QString& path)
    : m_path(path)
{
}

FVScreenplayPDFParser FVScreenplayPDFParser::fromData(const QByteArray& data)
{
    FVScreenplayPDFParser parser;
    parser.m_data = data;
    parser.m_fromData = true;
    return parser;
}

void FVScreenplayPDFParser::setIgnorePageBreaks(bool ignore)
{
    if (ignore != m_ignorePageBreaks)
        m_parsed = false;
    m_ignorePageBreaks = ignore;
}

QString FVScreenplayPDFParser::text()
{
    if (!m_parsed)
        parse();
    return m_text;
}

const Error& FVScreenplayPDFParser::error()
{
    if (!m_parsed)
        parse();
    return m_error;
}

void FVScreenplayPDFParser::parse()
{
    m_parsed = true;
    m_text.clear();
    m_error = Error();

    QByteArray data = m_data;
    const QString name = m_fromData ? tr("The PDF") : tr("The file “%1”").arg(QFileInfo(m_path).fileName());
    if (!m_fromData) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = Error(errorDomain(), CannotRead, tr("%1 could not be opened.").arg(name));
            return;
        }
        if (file.size() > MaximumFileSize) {
            m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
            return;
        }
        data = file.readAll();
    } else if (data.size() > MaximumFileSize) {
        m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
        return;
    }

    Error extractionError;
    const std::optional<QList<ScreenplayPDFPageWords>> extracted = extractWithinLimit(data, &extractionError);
    if (!extracted) {
        if (extractionError.domain == errorDomain()) {
            m_error = Error(errorDomain(), TimedOut, tr("%1 took too long to import.").arg(name));
        } else if (extractionError.code == ScreenplayPDFExtractor::Encrypted) {
            m_error = Error(errorDomain(), Encrypted, tr("%1 is protected by a password.").arg(name));
        } else {
            m_error = Error(errorDomain(), NotAPDF,
                data.startsWith("%PDF-") || data.left(1024).contains("%PDF-")
                    ? tr("%1 is damaged or not a PDF document.").arg(name)
                    : tr("%1 is not a PDF document.").arg(name));
        }
        return;
    }
    const QList<ScreenplayPDFPageWords>& words = *extracted;

    QList<ScreenplayPDFPage> pages;
    bool hasText = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        hasText = hasText || !words.at(i).words.isEmpty();
        pages.append(ScreenplayPDFLineLayout::pageOfWords(words.at(i), int(i)));
    }
    if (!hasText) {
        m_error = Error(errorDomain(), NoText,
            words.isEmpty() ? tr("%1 has no pages.").arg(name)
                            : tr("%1 contains no text to import.").arg(name));
        return;
    }

    // The title page is set aside first, so that its blocks measure no column of the script.
    const bool titlePage
        = !pages.isEmpty() && ScreenplayPDFTitlePage::isTitlePage(pages.first(), pages.size() - 1);
    const qsizetype firstBody = titlePage ? 1 : 0;
    const ScreenplayPDFColumns columns = ScreenplayPDFLineLayout::layOut(pages, firstBody);
    const QList<ScreenplayPDFElement> elements = ScreenplayPDFClassifier(pages, columns).run(firstBody);
    m_text = (titlePage ? ScreenplayPDFTitlePage::fountain(ScreenplayPDFTitlePage::entries(pages.first()))
                        : QString())
        + ScreenplayPDFFountainText::write(elements, m_ignorePageBreaks);
    if (m_text.isEmpty())
        m_error = Error(errorDomain(), NoText, tr("%1 contains no text to import.").arg(name));
}

std::optional<QList<ScreenplayPDFPageWords>> FVScreenplayPDFParser::extractWithinLimit(
    const QByteArray& data, Error* error) const
{
    auto job = std::make_shared<ExtractionJob>();
    job->data = data;
    job->extract = m_extraction ? m_extraction : Extraction(&ScreenplayPDFExtractor::extract);
    // Counted before the thread exists, so that no reader ever runs uncounted.
    readersRunning.fetch_add(1, std::memory_order_relaxed);
    try {
        std::thread([job]() mutable {
            job->run();
            // Whatever the thread still holds goes before it stops counting; after that it only
            // returns.
            job.reset();
            readersRunning.fetch_sub(1, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        readersRunning.fetch_sub(1, std::memory_order_relaxed);
        // No thread to be had: read here, without a limit, rather than not at all.
        job->run();
    }

    // The limit counts the reading thread's own CPU time, so a long but sound file is not refused
    // because other programs share the processor. A reader that uses no processor at all (it
    // waits on something) is stopped by the wall clock at a multiple of the limit.
    // A longer file may take longer: the limit grows with the file's size, about a page a kilobyte.
    const std::chrono::milliseconds limit = m_timeLimit + TimePerMegabyte * data.size() / (1024 * 1024);
    const auto started = std::chrono::steady_clock::now();
    const auto wallLimit = limit * WallClockFactor;
    const auto slice = std::clamp(limit / 4, std::chrono::milliseconds(1), std::chrono::milliseconds(250));
    std::unique_lock<std::mutex> lock(job->mutex);
    while (!job->finishedCondition.wait_for(lock, slice, [&job] { return job->finished; })) {
        bool overLimit = std::chrono::steady_clock::now() - started >= wallLimit;
        timespec used {};
        if (!overLimit && job->cpuClock && clock_gettime(*job->cpuClock, &used) == 0)
            overLimit = std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) >= limit;
        if (overLimit) {
            Error::report(error, Error(errorDomain(), TimedOut));
            return std::nullopt;
        }
    }
    if (!job->pages)
        Error::report(error, job->error);
    return std::move(job->pages);
}

} // namespace tw
