#include "app/guide/MediaSupport.h"

#include <QMediaFormat>

namespace tw {

bool MediaSupport::canPlayClips()
{
    // The H.264 decoder decides. The file-format answer is no guide: the GStreamer backend
    // does not list MPEG-4 files even where its demuxer plays them.
    static const bool supported
        = QMediaFormat().supportedVideoCodecs(QMediaFormat::Decode).contains(QMediaFormat::VideoCodec::H264);
    return supported;
}

} // namespace tw
