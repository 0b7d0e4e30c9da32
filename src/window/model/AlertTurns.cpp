/*
 * Queues alert kinds so that one is open at a time: with 1 open, ask(2) returns Later and
 * answered() then returns 2.
 */
#include "window/model/AlertTurns.h"

namespace tw {

AlertTurns::Turn AlertTurns::ask(int kind)
{
    if (isAsked(kind))
        return Turn::Dropped;
    if (m_open) {
        m_waiting.append(kind);
        return Turn::Later;
    }
    m_open = kind;
    return Turn::Now;
}

std::optional<int> AlertTurns::answered()
{
    m_open.reset();
    if (m_waiting.isEmpty())
        return std::nullopt;
    m_open = m_waiting.takeFirst();
    return m_open;
}

} // namespace tw
