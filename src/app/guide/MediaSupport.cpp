#include "app/guide/MediaSupport.h"

#include <QMediaFormat>

namespace tw {

bool MediaSupport::canPlayClips()
{
    static const bool supported = [] {
        QMediaFormat clips(QMediaFormat::MPEG4);
        clips.setVideoCodec(QMediaFormat::VideoCodec::H264);
        return clips.isSupported(QMediaFormat::Decode);
    }();
    return supported;
}

} // namespace tw
