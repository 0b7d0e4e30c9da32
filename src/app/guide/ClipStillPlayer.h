#pragma once

#include "app/model/ClipPlayer.h"

#include <QPointer>

class QWidget;

namespace tw {

class ClipFrameView;

// A ClipPlayer for a machine whose media backend cannot play the clips: it shows the clip's
// still picture (the PNG beside the clip, "name.png" for "name.mp4") in a ClipFrameView filling
// `container`, and never reaches an end. A clip without a still shows the empty dark frame.
class ClipStillPlayer : public ClipPlayer {
public:
    explicit ClipStillPlayer(QWidget* container);
    ~ClipStillPlayer() override;

    // The still of a clip: the same place with the extension ".png"; empty for an empty URL.
    static QUrl stillURL(const QUrl& clip);

    void play(const QUrl& source) override;
    void restart() override { }
    void stop() override { }

private:
    QPointer<ClipFrameView> m_view;
};

} // namespace tw
