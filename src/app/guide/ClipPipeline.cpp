/*
 * Plays one clip at a time by recording what is wanted and letting apply() bring the player there.
 * play, restart and stop only set the wanted state and queue apply(), which does nothing while a
 * clip loads or settles; the media status change or the settle timer queues it again.
 */
#include "app/guide/ClipPipeline.h"

#include "app/guide/ClipFrameView.h"

#include <QFile>
#include <QMediaPlayer>
#include <QVideoSink>

namespace tw {

namespace {

// Long enough for a paused pipeline to take its still frame, short beside a page change.
constexpr int settleMilliseconds = 60;

} // namespace

// Player and sink get no parent, so that the destructor alone decides the order in which they go.
ClipPipeline::ClipPipeline(QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer)
    , m_sink(new QVideoSink)
{
    m_player->setVideoSink(m_sink);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &ClipPipeline::scheduleApply);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &ClipPipeline::mediaStatusChanged);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // Drops frames of the previous clip that still arrive after another was asked for, or
        // after a stop.
        if (m_view && m_playWanted && m_current == m_wanted)
            m_view->showFrame(frame);
    });
}

ClipPipeline::~ClipPipeline()
{
    m_settle.stop();
    disconnect(m_player, nullptr, this, nullptr);
    disconnect(m_sink, nullptr, this, nullptr);
    // The decoder leaves the pipeline while the player is whole; then the player, then its sink.
    m_player->setSource(QUrl());
    delete m_player;
    delete m_sink;
    delete m_file;
}

void ClipPipeline::play(const void* owner, const QUrl& source, ClipFrameView* view, EndHandler atEnd)
{
    m_owner = owner;
    m_view = view;
    m_atEnd = std::move(atEnd);
    m_wanted = source;
    m_playWanted = true;
    m_restartWanted = true;
    scheduleApply();
}

// `owner` is only compared, never dereferenced.
void ClipPipeline::restart(const void* owner)
{
    if (owner != m_owner || !m_playWanted)
        return;
    m_restartWanted = true;
    scheduleApply();
}

void ClipPipeline::stop(const void* owner)
{
    if (owner != m_owner)
        return;
    m_owner = nullptr;
    m_view = nullptr;
    m_atEnd = {};
    m_playWanted = false;
    m_restartWanted = false;
    scheduleApply();
}

bool ClipPipeline::isSettled() const
{
    return !m_settle.isActive() && m_player->mediaStatus() != QMediaPlayer::LoadingMedia;
}

void ClipPipeline::scheduleApply()
{
    // Several requests in one turn of the event loop share a single apply(), which sees the latest
    // of them.
    if (m_applyScheduled)
        return;
    m_applyScheduled = true;
    QMetaObject::invokeMethod(this, &ClipPipeline::apply, Qt::QueuedConnection);
}

void ClipPipeline::apply()
{
    m_applyScheduled = false;
    // Loading or settling: the status change or the settle timer comes back here.
    if (!isSettled())
        return;
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    if (!m_playWanted) {
        // The source stays loaded, so asking for the same clip again needs only a rewind.
        if (playing)
            m_player->pause();
        return;
    }
    if (m_wanted != m_current) {
        if (playing) {
            m_player->pause();
            m_settle.start();
            return;
        }
        // A new source starts from its beginning anyway, so the pending rewind is dropped.
        m_restartWanted = false;
        setSource(m_wanted);
        m_player->play();
        return;
    }
    if (m_restartWanted) {
        m_restartWanted = false;
        m_player->setPosition(0);
        m_player->play();
    }
}

void ClipPipeline::mediaStatusChanged()
{
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia && m_playWanted && m_current == m_wanted
        && m_atEnd) {
        // Copied because the handler may call play() or stop(), which replace m_atEnd while it
        // runs.
        const EndHandler atEnd = m_atEnd;
        atEnd();
    }
    scheduleApply();
}

void ClipPipeline::setSource(const QUrl& source)
{
    QFile* previous = m_file;
    m_file = nullptr;
    if (source.scheme() == u"qrc") {
        // "qrc:/a/b.mp4" becomes the resource path ":/a/b.mp4".
        auto* file = new QFile(u':' + source.path());
        if (file->open(QIODevice::ReadOnly)) {
            m_file = file;
            m_player->setSourceDevice(file, source);
        } else {
            delete file;
            m_player->setSource(QUrl());
        }
    } else {
        m_player->setSource(source);
    }
    // Only now has the player let go of the old file; deleting it sooner would leave the player
    // reading a destroyed device.
    delete previous;
    // Set even when the file did not open, so apply() does not try the same clip over and over.
    m_current = source;
}

} // namespace tw
