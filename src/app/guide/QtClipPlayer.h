#pragma once

#include "app/model/ClipPlayer.h"

#include <QPointer>

class QWidget;

namespace tw {

class ClipFrameView;
class ClipPipeline;

// A ClipPlayer for one page: a ClipFrameView filling `container`, fed by the window's
// ClipPipeline (one media player for the window's life; see there why). Making and dropping
// one per page touches no media player; dropping it stops its clip. The pipeline must outlive
// the player. Clips are silent.
class QtClipPlayer : public ClipPlayer {
public:
    QtClipPlayer(QWidget* container, ClipPipeline& pipeline);
    ~QtClipPlayer() override;

    void play(const QUrl& source) override;
    void restart() override;
    void stop() override;

private:
    ClipPipeline& m_pipeline;
    QPointer<ClipFrameView> m_video;
};

} // namespace tw
