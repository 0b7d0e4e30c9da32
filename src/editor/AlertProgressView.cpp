/*
 * Shows a fraction from 0 to 1 on a bar that counts in thousandths, taking updates from the main
 * thread directly and from other threads through the main queue.
 */
#include "editor/AlertProgressView.h"

#include "platform/MainQueue.h"

#include <QVBoxLayout>
#include <algorithm>

namespace tw {

namespace {
constexpr int Steps = 1000;
}

AlertProgressView::AlertProgressView(QWidget* parent)
    : QWidget(parent)
    , m_progressIndicator(new QProgressBar(this))
{
    setObjectName(QStringLiteral("alertProgressView"));
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, Steps);
    m_progressIndicator->setValue(0);
    m_progressIndicator->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_progressIndicator);
    setMinimumWidth(240);
}

double AlertProgressView::fraction() const
{
    return m_progressIndicator ? double(m_progressIndicator->value()) / Steps : 0;
}

void AlertProgressView::updateProgress(double fraction)
{
    // A posted update can run after the view is gone; the guarded pointer then makes it do
    // nothing.
    const QPointer<AlertProgressView> self(this);
    // Values outside 0 to 1 are clamped, and adding 0.5 rounds to the nearest step: 0.3337 becomes
    // 334, which fraction() reads back as 0.334.
    const int value = int(std::clamp(fraction, 0.0, 1.0) * Steps + 0.5);
    const auto apply = [self, value] {
        if (self && self->m_progressIndicator)
            self->m_progressIndicator->setValue(value);
    };
    if (MainQueue::isMainThread())
        apply();
    else
        MainQueue::post(apply);
}

} // namespace tw
