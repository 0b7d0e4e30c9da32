#include "app/guide/QtClipPlayer.h"

#include "app/guide/ClipFrameView.h"

#include <QFile>
#include <QLayout>
#include <QMediaPlayer>
#include <QVBoxLayout>
#include <QVideoSink>

namespace tw {

QtClipPlayer::QtClipPlayer(QWidget* container)
    : m_container(container)
    , m_player(new QMediaPlayer)
    , m_sink(new QVideoSink)
{
    m_player->setVideoSink(m_sink);
    if (container) {
        m_video = new ClipFrameView(container);
        QLayout* layout = container->layout() ? container->layout() : new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_video);
        m_video->show();
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, m_video.data(), &ClipFrameView::showFrame);
    }
    QObject::connect(
        m_player, &QMediaPlayer::mediaStatusChanged, m_player, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                reachedEnd();
        });
}

QtClipPlayer::~QtClipPlayer()
{
    m_player->stop();
    delete m_player;
    delete m_sink;
    delete m_file;
    delete m_video.data();
}

void QtClipPlayer::play(const QUrl& source)
{
    if (source.scheme() == u"qrc") {
        delete m_file;
        m_file = new QFile(u':' + source.path());
        if (!m_file->open(QIODevice::ReadOnly))
            return;
        m_player->setSourceDevice(m_file, source);
    } else {
        m_player->setSource(source);
    }
    m_player->play();
}

void QtClipPlayer::restart()
{
    m_player->setPosition(0);
    m_player->play();
}

void QtClipPlayer::stop()
{
    m_player->stop();
}

} // namespace tw
