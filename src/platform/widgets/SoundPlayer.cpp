#include "platform/widgets/SoundPlayer.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tw {

SoundPlayer& SoundPlayer::shared()
{
    static SoundPlayer player;
    return player;
}

SoundPlayer::~SoundPlayer()
{
    qDeleteAll(m_effects);
}

QString SoundPlayer::resourcePath(const QString& name)
{
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

void SoundPlayer::play(const QString& name, double volume)
{
    if (m_monitor)
        m_monitor(name);
    if (m_muted || m_missing.contains(name))
        return;
    QSoundEffect* effect = m_effects.value(name);
    if (!effect) {
        const QString path = resourcePath(name);
        if (name.contains(QLatin1Char('/')) || !QFile::exists(path)) {
            m_missing.insert(name);
            qWarning().noquote() << "No sound named" << name;
            return;
        }
        effect = new QSoundEffect;
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
        m_effects.insert(name, effect);
    }
    effect->setVolume(float(std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0)));
    effect->play();
}

void SoundPlayer::beep()
{
    if (m_monitor)
        m_monitor(QStringLiteral("beep"));
    if (!m_muted)
        QApplication::beep();
}

} // namespace tw
