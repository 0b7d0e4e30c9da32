#pragma once

#include "platform/widgets/ViewController.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace tw {

// A small sheet for renaming a character: one field shows the current name (originalName(), read
// when the view loads), a second takes the new name. It applies nothing: no command opens it
// yet and nothing reads the new name. Main thread only.
class CharacterRenameViewController : public ViewController {
    Q_OBJECT

public:
    explicit CharacterRenameViewController(QObject* parent = nullptr);
    ~CharacterRenameViewController() override;

    QString originalName() const { return m_originalName; }
    void setOriginalName(const QString& name) { m_originalName = name; }

    QLineEdit* originalNameField() const { return m_originalNameField.data(); }
    QLineEdit* newNameField() const { return m_newNameField.data(); }

    void viewDidLoad() override;

protected:
    void loadView() override;

private:
    QString m_originalName;
    QPointer<QLineEdit> m_originalNameField;
    QPointer<QLineEdit> m_newNameField;
};

} // namespace tw
