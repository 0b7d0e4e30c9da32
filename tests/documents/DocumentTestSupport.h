#pragma once

#include "common/Global.h"
#include "documents/DocumentServices.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <memory>

using namespace tw;

namespace DocumentTest {

// Generous: only a broken debounce or a hang runs into it.
constexpr int Bound = 5000;

using TestSupport::waitFor;

// Counts the emissions of one signal.
class SignalCounter {
public:
    template <typename Sender, typename Signal> SignalCounter(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_context, [this] { ++m_count; });
    }

    int count() const { return m_count; }
    // Waits (bounded) until the signal was emitted at least `total` times in all.
    bool waitForCount(int total, int timeoutMs = Bound)
    {
        return waitFor([&] { return m_count >= total; }, timeoutMs);
    }

private:
    QObject m_context;
    int m_count = 0;
};

// The preferences documents read, removed before and after a test.
class PreferencesScope {
public:
    PreferencesScope() { clear(); }
    ~PreferencesScope() { clear(); }
    PreferencesScope(const PreferencesScope&) = delete;
    PreferencesScope& operator=(const PreferencesScope&) = delete;

    void set(const QString& key, const QVariant& value) { UserDefaults::standard().set(key, value); }

private:
    static void clear()
    {
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key :
            { Global::UserDefaults::lastUsedDocumentMode(), Global::UserDefaults::activeStylesheet(),
                Global::UserDefaults::activeFileType(), Global::UserDefaults::saveCursorPosition() }) {
            defaults.removeObject(key);
            defaults.registerDefaults(QVariantMap { { key, QVariant() } });
        }
    }
};

// Puts back the services' defaults after a test that installed hooks.
class ServicesScope {
public:
    ServicesScope() = default;
    ~ServicesScope()
    {
        DocumentServices::setRegistersDefaults(false);
        DocumentServices::setPDFBuildFactory(nullptr);
        DocumentServices::setTextAnalyzer(nullptr);
        DocumentServices::setMilestoneRecorder(nullptr);
        DocumentServices::setWindowOpened(nullptr);
        DocumentServices::setEventLogger(nullptr);
    }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;
};

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace DocumentTest
