#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

#include <mutex>

namespace tw {

// The application's preferences: a registered layer kept in memory (fallback values supplied at
// start-up, never written to disk) under a stored layer kept in an INI file.
//
// A read looks at the stored value first, then at the registered one. The typed reads convert
// what they find the way callers expect of preferences: an absent key reads as false, 0, 0.0,
// a null string or an empty container; numbers and numeric strings convert between each other.
//
// File format: strings are written as plain INI strings; every other value is written as a
// tagged, QDataStream-serialised QVariant, because plain INI values come back as strings (a bool
// would read back as "true", an int as "5", a one-element list as a bare string). Values written
// by hand as plain text still read sensibly through the typed reads.
//
// Every write goes to disk at once (write-through, atomic replace by QSettings).
// Threading: all members may be called from any thread; changed() is emitted on the writing
// thread after the value is in place.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    using OrderedDefaults = QList<QPair<QString, QVariant>>;

    // A store over the INI file at `filePath` (created on the first write). An empty path makes
    // a store kept in memory alone: it reads no file and writes none.
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The application's store at <generic config>/Tarnwick/Tarnwick.ini; lives for the process.
    static UserDefaults& standard();
    static QString standardFilePath();
    // Makes standard() a store kept in memory alone, for programs that must neither read nor
    // change the user's settings and should not pay for synced writes (the command-line tools):
    // reads see the registered values and what the program itself set. Call before the first
    // use of standard(); later calls change nothing.
    static void keepStandardInMemory();

    QString filePath() const { return m_filePath; }

    // Replaces the registered values of the given keys; stored values are never touched.
    void registerDefaults(const QVariantMap& defaults);
    void registerDefaults(const OrderedDefaults& defaults);
    // Registers a value that `make` computes on the first read that needs it (once, on the
    // reading thread), for a value that is costly to find and that many programs never read (the
    // editor font, which scans the installed fonts). A later registration of the key replaces it.
    void registerDefault(const QString& key, std::function<QVariant()> make);
    QVariant registeredValue(const QString& key) const;

    // The stored value, else the registered one, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    bool hasStoredValue(const QString& key) const;

    // Bool as is; numbers: non-zero; strings: "YES"/"true" (any case) or a non-zero integer.
    bool boolForKey(const QString& key) const;
    // Bool as 0/1; numbers truncated toward zero (saturating); strings: their leading integer.
    qint64 integerForKey(const QString& key) const;
    // Bool as 0/1; numbers; strings: their leading decimal number.
    double doubleForKey(const QString& key) const;
    // Strings as is; numbers in decimal (a bool as "1"/"0"); anything else: a null string.
    QString stringForKey(const QString& key) const;
    // Any list (QVariantList, QStringList, QList<int>...) as a QVariantList; else empty.
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;

    // Stores `value` (an invalid QVariant removes the key). A value that cannot be serialised
    // is refused with a warning.
    void set(const QString& key, const QVariant& value);
    void removeObject(const QString& key);

    // Re-reads the file, picking up changes made by other instances or processes. Returns false
    // when the file cannot be read.
    bool synchronize();

Q_SIGNALS:
    void changed(const QString& key);

private:
    bool load();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_stored;
    mutable QHash<QString, QVariant> m_registered;
    mutable QHash<QString, std::function<QVariant()>> m_registeredLater;
};

} // namespace tw
