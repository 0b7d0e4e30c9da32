#pragma once

#include "ui/AquaTextField.h"

#include <QPointer>

namespace tw {

class BinItemTextField;

// Told when a bin item field has given up the keyboard focus.
class BinItemTextFieldDelegate {
public:
    virtual ~BinItemTextFieldDelegate() = default;
    virtual void binItemTextFieldDidEndEditing(BinItemTextField* field) = 0;
};

// A light text field for card text that reports to its delegate when it loses the focus.
class BinItemTextField : public AquaTextField {
    Q_OBJECT

public:
    using AquaTextField::AquaTextField;

    // Not owned; the caller keeps it alive while it is set.
    BinItemTextFieldDelegate* binItemDelegate() const { return m_binItemDelegate; }
    void setBinItemDelegate(BinItemTextFieldDelegate* delegate) { m_binItemDelegate = delegate; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    BinItemTextFieldDelegate* m_binItemDelegate = nullptr;
};

} // namespace tw
