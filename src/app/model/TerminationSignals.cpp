#include "app/model/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tw {

namespace {

constexpr std::array<int, 3> handledSignals { SIGTERM, SIGHUP, SIGINT };

// Written only by install() and the destructor, read by the handler.
volatile sig_atomic_t s_writeEnd = -1;
bool s_taken = false;
struct sigaction s_previous[handledSignals.size()];

extern "C" void writeSignalNumber(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up: dropping this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &s_previous[i], nullptr);
    delete m_notifier;
    ::close(s_writeEnd);
    ::close(m_readEnd);
    s_writeEnd = -1;
    s_taken = false;
}

bool TerminationSignals::install()
{
    if (m_installed || s_taken)
        return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_readEnd = ends[0];
    s_writeEnd = ends[1];
    s_taken = true;
    m_notifier = new QSocketNotifier(qintptr(m_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action { };
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // System calls the main thread was in go on; the event loop wakes through the pipe.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        ::sigaction(handledSignals[i], &action, &s_previous[i]);
    m_installed = true;
    return true;
}

void TerminationSignals::readPending()
{
    std::array<unsigned char, 16> bytes {};
    for (;;) {
        const ssize_t count = ::read(m_readEnd, bytes.data(), bytes.size());
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(int(bytes[std::size_t(i)]));
    }
}

} // namespace tw
