#pragma once

#include "platform/widgets/AwakeFromNib.h"

#include <QLineEdit>

namespace tw {

// A text field that keeps the light look (dark text on white) whatever the window's theme: the
// statistics panel's goal fields and the bin's editable item field.
class AquaTextField : public QLineEdit, public AwakeFromNib {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Fixes the light palette; later palette changes of the window do not reach the field.
    void awakeFromNib() override;
    bool allowsVibrancy() const { return false; }
};

} // namespace tw
