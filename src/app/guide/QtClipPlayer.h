#pragma once

#include "app/model/ClipPlayer.h"

#include <QPointer>

class QFile;
class QMediaPlayer;
class QVideoSink;
class QWidget;

namespace tw {

class ClipFrameView;

// A ClipPlayer on QMediaPlayer that shows its frames in a ClipFrameView filling `container`.
// Clips from the resources (qrc) are read through a QIODevice. No audio output is attached, so
// clips are silent. The frame view goes with the player.
class QtClipPlayer : public ClipPlayer {
public:
    explicit QtClipPlayer(QWidget* container);
    ~QtClipPlayer() override;

    void play(const QUrl& source) override;
    void restart() override;
    void stop() override;

private:
    QPointer<QWidget> m_container;
    QPointer<ClipFrameView> m_video;
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    QFile* m_file = nullptr;
};

} // namespace tw
