/*
 * Gives a page its frame view and forwards playing to the shared pipeline, passing itself as the
 * key that says whose clip to restart or stop.
 */
#include "app/guide/QtClipPlayer.h"

#include "app/guide/ClipFrameView.h"
#include "app/guide/ClipPipeline.h"

#include <QLayout>
#include <QVBoxLayout>

namespace tw {

QtClipPlayer::QtClipPlayer(QWidget* container, ClipPipeline& pipeline)
    : m_pipeline(pipeline)
{
    if (!container)
        return;
    m_video = new ClipFrameView(container);
    m_video->setObjectName(QStringLiteral("clipFrames"));
    QLayout* layout = container->layout() ? container->layout() : new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_video->show();
}

QtClipPlayer::~QtClipPlayer()
{
    // The pipeline is stopped before the view is deleted, because play() gave it that view to show
    // frames in.
    m_pipeline.stop(this);
    delete m_video.data();
}

void QtClipPlayer::play(const QUrl& source)
{
    m_pipeline.play(this, source, m_video, [this] { reachedEnd(); });
}

void QtClipPlayer::restart()
{
    m_pipeline.restart(this);
}

void QtClipPlayer::stop()
{
    m_pipeline.stop(this);
}

} // namespace tw
