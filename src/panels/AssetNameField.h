#pragma once

#include <QLineEdit>

namespace tw {

// The name of an assets panel row: an editable field with no frame and no background of its
// own, so the row's background (its selection colour) shows through, also while the name is
// being edited. The panel makes it editable only while its row is selected.
class AssetNameField : public QLineEdit {
    Q_OBJECT

public:
    explicit AssetNameField(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void clearBackground();
};

} // namespace tw
