#pragma once

#include <QPlainTextEdit>
#include <QPointer>

namespace tw {

class FieldTextViewDelegate;

// A multi-line text view for one field of a form, named by `keyName` ("unknown" until set).
// The Tab key inserts no tab: it asks the delegate to move to the next field, and does nothing
// more when there is no delegate. Every other key, Shift-Tab and keys without text included, is
// the text view's own.
//
// The delegate is held weakly: it is a QObject that also implements FieldTextViewDelegate, and
// once it is destroyed Tab does nothing.
class FieldTextView : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString keyName READ keyName WRITE setKeyName)

public:
    explicit FieldTextView(QWidget* parent = nullptr);

    QString keyName() const { return m_keyName; }
    void setKeyName(const QString& name) { m_keyName = name; }

    // `delegate` must implement FieldTextViewDelegate; null clears it.
    void setFieldTextViewDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* fieldTextViewDelegate() const { return m_delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_keyName = QStringLiteral("unknown");
    QPointer<QObject> m_delegate;
};

} // namespace tw
