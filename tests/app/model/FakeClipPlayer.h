#pragma once

#include "app/model/ClipPlayer.h"

#include <QStringList>

#include <memory>

// A clip player that plays nothing and writes what it is asked to do into a shared log, so a
// test can see the order of plays, restarts, stops and destructions across players.
struct FakeClipLog {
    QStringList events;
    int alive = 0;
    class FakeClipPlayer* current = nullptr;
};

class FakeClipPlayer : public tw::ClipPlayer {
public:
    explicit FakeClipPlayer(FakeClipLog& log)
        : m_log(log)
    {
        ++m_log.alive;
        m_log.current = this;
    }
    ~FakeClipPlayer() override
    {
        m_log.events.append(QStringLiteral("gone ") + m_source);
        --m_log.alive;
        if (m_log.current == this)
            m_log.current = nullptr;
    }

    void play(const QUrl& source) override
    {
        m_source = source.fileName();
        m_log.events.append(QStringLiteral("play ") + m_source);
    }
    void restart() override { m_log.events.append(QStringLiteral("restart ") + m_source); }
    void stop() override { m_log.events.append(QStringLiteral("stop ") + m_source); }

    // The clip has played to its end.
    void finish() { reachedEnd(); }

    static std::unique_ptr<tw::ClipPlayer> make(FakeClipLog& log)
    {
        return std::make_unique<FakeClipPlayer>(log);
    }

private:
    FakeClipLog& m_log;
    QString m_source;
};
