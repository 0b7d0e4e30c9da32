#pragma once

#include <QList>
#include <QString>

namespace tw {

// Where the application hands its usage events ("App Install", "App Launch", ...): a name, two
// free-text details and whether the event counts once per installation. The recorder decides
// what to do with them (the once-only rule, sending); the application only reports.
//
// The application holds one recorder for the process (see AppDelegate): RecordKeeper, which sends
// the events to the web service. InMemoryUsageEventRecorder keeps what it is given, for tests.
class UsageEventRecorder {
public:
    struct Configuration {
        QString endpoint; // the full address events go to; empty: nothing is sent
        QString apiKey;
        QString versionHeader;
        QString appName;
    };

    virtual ~UsageEventRecorder() = default;

    virtual void configure(const Configuration& configuration) = 0;
    virtual void recordEvent(
        const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce)
        = 0;
};

// Keeps the configuration and every event it is handed, in order, and sends nothing.
class InMemoryUsageEventRecorder : public UsageEventRecorder {
public:
    struct Event {
        QString name;
        QString detail1;
        QString detail2;
        bool onlyOnce = false;
    };

    void configure(const Configuration& configuration) override { m_configuration = configuration; }
    void recordEvent(
        const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce) override
    {
        m_events.append({ name, detail1, detail2, onlyOnce });
    }

    const Configuration& configuration() const { return m_configuration; }
    const QList<Event>& events() const { return m_events; }

private:
    Configuration m_configuration;
    QList<Event> m_events;
};

} // namespace tw
