#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QFile;
class QMediaPlayer;
class QVideoSink;

namespace tw {

class ClipFrameView;

// The one media player of a guide window, kept for the window's life: it plays one clip at a
// time, silently, into the frame view of whoever asked last. Main thread only.
//
// Qt's GStreamer player ends the process when it is torn down at the wrong moment, so:
// - A player is never destroyed with a decoder still in its pipeline. The pipeline outlives the
//   player's own members (the player's video output holds it), and a decoder that loses its pads
//   then calls back into the half-destroyed player. Clearing the source first takes the decoder
//   out while the player is whole. The video sink goes only after the player.
// - The source never changes while the pipeline is still loading the previous clip. Requests that
//   come meanwhile replace each other; the latest is applied once loading has ended. A playing
//   clip is paused and given a moment to settle before its source goes, which keeps the change
//   from waiting on the video sink.
// - A clip read from the resources keeps its file open until the next source is in place.
class ClipPipeline : public QObject {
    Q_OBJECT

public:
    using EndHandler = std::function<void()>;

    explicit ClipPipeline(QObject* parent = nullptr);
    ~ClipPipeline() override;

    // `owner` asks for `source` from its start in `view`; `atEnd` runs whenever that clip reaches
    // its end while it is still the one asked for.
    void play(const void* owner, const QUrl& source, ClipFrameView* view, EndHandler atEnd);
    // Back to the first frame, playing, when `owner` is still the one asked for.
    void restart(const void* owner);
    // Nothing plays for `owner` any more (the clip pauses out of sight); no effect when another
    // owner has asked since.
    void stop(const void* owner);

    // The clip the pipeline holds now (empty before the first).
    QUrl currentSource() const { return m_current; }
    bool isSettled() const;

private:
    void scheduleApply();
    void apply();
    void mediaStatusChanged();
    void setSource(const QUrl& source);

    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    QFile* m_file = nullptr;
    QTimer m_settle;
    const void* m_owner = nullptr;
    QPointer<ClipFrameView> m_view;
    EndHandler m_atEnd;
    QUrl m_wanted;
    QUrl m_current;
    bool m_playWanted = false;
    bool m_restartWanted = false;
    bool m_applyScheduled = false;
};

} // namespace tw
