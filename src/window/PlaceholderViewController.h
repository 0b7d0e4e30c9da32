#pragma once

#include "ui/TarnwickViewController.h"

#include <QString>

class QLabel;
class QPlainTextEdit;

namespace tw {

// Stands in a slot of the document window whose own controller comes later (the sideboard, the
// editor, the preview), so the window is whole: a themed surface with the slot's name and, for
// the editor slot, the document's text shown read-only. Its role names the slot.
class PlaceholderViewController : public TarnwickViewController {
    Q_OBJECT

public:
    enum class Role {
        Sideboard,
        Editor,
        Preview,
    };

    explicit PlaceholderViewController(Role role, QObject* parent = nullptr);

    Role role() const { return m_role; }
    QString title() const;

    void setRepresentedObject(QObject* object) override;
    void updateColors() override;

protected:
    void loadView() override;

private:
    void showDocument();

    Role m_role;
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace tw
