/*
 * Shows one picture in place of a moving clip: the constructor puts a frame view into the
 * container, and play() turns the clip's address into a picture path and loads it.
 */
#include "app/guide/ClipStillPlayer.h"

#include "app/guide/ClipFrameView.h"

#include <QImage>
#include <QLayout>
#include <QVBoxLayout>

namespace tw {

ClipStillPlayer::ClipStillPlayer(QWidget* container)
{
    if (!container)
        return;
    m_view = new ClipFrameView(container);
    m_view->setObjectName(QStringLiteral("clipStill"));
    QLayout* layout = container->layout() ? container->layout() : new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->show();
}

ClipStillPlayer::~ClipStillPlayer()
{
    delete m_view.data();
}

QUrl ClipStillPlayer::stillURL(const QUrl& clip)
{
    if (clip.isEmpty())
        return QUrl();
    QUrl still = clip;
    QString path = still.path();
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    // A dot counts only after the last slash: /a.b/clip keeps its whole path and becomes
    // /a.b/clip.png.
    if (dot > slash)
        path.truncate(dot);
    still.setPath(path + QStringLiteral(".png"));
    return still;
}

void ClipStillPlayer::play(const QUrl& source)
{
    if (!m_view)
        return;
    const QUrl still = stillURL(source);
    // QImage takes file paths, not URLs, so qrc:/guide/a.png becomes :/guide/a.png.
    const QString file = still.scheme() == u"qrc" ? u':' + still.path() : still.toLocalFile();
    m_view->showImage(QImage(file));
}

} // namespace tw
