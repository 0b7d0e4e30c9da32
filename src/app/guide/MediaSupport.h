#pragma once

namespace tw {

// Whether this machine's media backend can decode the guide's clips (MPEG-4 files with H.264
// video), asked of Qt's own format query (is there an H.264 decoder?), which reads what the
// backend has installed without making a player. A backend missing its decoders (a GStreamer without its
// plugins) answers no, and the guide then shows still pictures: making a player there can end the process.
// The answer is taken once per process.
class MediaSupport {
public:
    static bool canPlayClips();
};

} // namespace tw
