#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;

namespace tw {

// Shows the frames of a playing clip, scaled to fit and centred on a dark ground. It takes
// frames from a QVideoSink (showFrame), so the guide needs no video widget module.
class ClipFrameView : public QWidget {
    Q_OBJECT

public:
    explicit ClipFrameView(QWidget* parent = nullptr);

    void showFrame(const QVideoFrame& frame);
    // Shows one picture until the next frame or picture.
    void showImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace tw
