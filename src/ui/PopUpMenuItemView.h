#pragma once

#include "platform/AttributedString.h"
#include "ui/ContainerView.h"

namespace tw {

// A menu-item view with a text: blue background unless changed, then the text's characters
// drawn over it. Nothing in the application makes one yet.
class PopUpMenuItemView : public ContainerView {
    Q_OBJECT

public:
    explicit PopUpMenuItemView(QWidget* parent = nullptr);

    const AttributedString& attributedString() const { return m_attributedString; }
    void setAttributedString(const AttributedString& string);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AttributedString m_attributedString;
};

} // namespace tw
