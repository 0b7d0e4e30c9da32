#pragma once

#include <QUrl>

#include <functional>

namespace tw {

// Plays one short clip without sound, for the getting-started guide. The application's player
// sits on QMediaPlayer; tests use a fake. At the clip's end the player stands still on its last
// frame and calls the end handler; it neither loops nor advances by itself. Destroying a player
// stops it. Main thread only.
class ClipPlayer {
public:
    virtual ~ClipPlayer() = default;

    virtual void play(const QUrl& source) = 0;
    // Back to the first frame, playing.
    virtual void restart() = 0;
    virtual void stop() = 0;

    void setEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

protected:
    // For implementations: the clip has reached its end.
    void reachedEnd()
    {
        if (m_endHandler)
            m_endHandler();
    }

private:
    std::function<void()> m_endHandler;
};

} // namespace tw
