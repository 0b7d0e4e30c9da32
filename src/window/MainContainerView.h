#pragma once

#include "ui/ContainerView.h"

#include <QPointer>

namespace tw {

// The main container's surface: the toolbar across the top (40 pixels high) over the tab
// container, whose top edge sits `containerTopOffset` pixels down (40 while the toolbar shows,
// 0 while it is hidden, so the tabs then use the toolbar's strip).
class MainContainerView : public ContainerView {
    Q_OBJECT

public:
    static constexpr int toolbarHeight = 40;

    explicit MainContainerView(QWidget* parent = nullptr);

    void setToolbar(QWidget* toolbar);
    void setTabContainer(QWidget* container);
    int containerTopOffset() const { return m_containerTopOffset; }
    void setContainerTopOffset(int offset);

Q_SIGNALS:
    void laidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    QPointer<QWidget> m_toolbar;
    QPointer<QWidget> m_container;
    int m_containerTopOffset = toolbarHeight;
};

} // namespace tw
