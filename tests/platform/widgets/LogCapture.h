/*
 * Diverts Qt's process-wide message handler into a list while one object lives, so a test can
 * compare the exact messages its code logs.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the messages Qt's logging receives while it lives, instead of printing them.
class LogCapture {
public:
    LogCapture()
    {
        s_active = this;
        // Qt takes a plain function pointer, so the handler reaches this object through s_active,
        // which holds one capture at a time.
        m_previous = qInstallMessageHandler(&LogCapture::capture);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList take()
    {
        QStringList taken = m_messages;
        m_messages.clear();
        return taken;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_active)
            s_active->m_messages.append(message);
    }

    static inline LogCapture* s_active = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};
