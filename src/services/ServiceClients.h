#pragma once

#include <QString>

namespace tw {

// The crash reporter and the usage-analytics client the application starts at launch. They
// keep what they are configured with and report whether they would send; neither sends
// anything without a host (the default), and neither ever writes its identifier or secret to
// the log. No reports or analytics are collected yet: with a host configured they only mark
// themselves active.
class CrashReporter {
public:
    void configure(const QString& identifier) { m_identifier = identifier; }
    void start(const QString& host)
    {
        m_host = host.trimmed();
        m_started = true;
    }
    bool isStarted() const { return m_started; }
    bool isSending() const { return m_started && !m_host.isEmpty() && !m_identifier.isEmpty(); }
    bool hasIdentifier() const { return !m_identifier.isEmpty(); }

private:
    QString m_identifier;
    QString m_host;
    bool m_started = false;
};

class AnalyticsClient {
public:
    // Services in the order they are started.
    enum class Service {
        Analytics,
        PushMessages,
    };

    void start(const QString& secret, const QString& host)
    {
        m_secret = secret;
        m_host = host.trimmed();
        m_started = true;
    }
    bool isStarted() const { return m_started; }
    bool isSending() const { return m_started && !m_host.isEmpty() && !m_secret.isEmpty(); }

private:
    QString m_secret;
    QString m_host;
    bool m_started = false;
};

} // namespace tw
