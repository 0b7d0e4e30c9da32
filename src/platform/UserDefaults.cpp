/*
 * Answers preference reads from a stored map, then from a registered one, and converts what it
 * finds to the type asked for. load decodes the whole INI file into m_stored, so reading a stored
 * value needs no disk access; set and removeObject change the map and the file together under
 * m_mutex. That mutex is not recursive, so the closures given to registerDefault and the changed
 * signal run with it released, since either may read the store again. With an empty file path the
 * disk steps are skipped and the maps are the whole store.
 */
#include "platform/UserDefaults.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSequentialIterable>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace tw {

namespace {

// Marks a value this class serialised, so that bytes written by hand are not misread as one.
const QByteArray& encodedTag()
{
    // Stored files carry this prefix: with another tag, values written earlier would no longer be
    // recognised and would read back as raw bytes.
    static const QByteArray tag = QByteArrayLiteral("tw-variant-1:");
    return tag;
}

// Fixed so that encode and decode agree on the layout whichever Qt 6 release runs them.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

void registerStreamedTypes()
{
    // A streamed QVariant names non-built-in types; reading one back needs the name registered.
    static const bool registered = [] {
        qRegisterMetaType<QList<int>>();
        qRegisterMetaType<QList<qint64>>();
        qRegisterMetaType<QList<double>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The form `value` is stored in; nothing for a type QDataStream cannot write.
std::optional<QVariant> encode(const QVariant& value)
{
    // Strings stay readable in the file. Byte arrays do get the tag, so one that happens to begin
    // with the tag itself is wrapped once more and comes back whole.
    if (value.typeId() == QMetaType::QString)
        return value;
    QByteArray bytes = encodedTag();
    // Append makes the stream write after the tag; without it, writing would begin at the first
    // byte and overwrite the tag.
    QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(streamVersion);
    stream << value;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return QVariant(bytes);
}

QVariant decode(const QVariant& raw)
{
    if (raw.typeId() != QMetaType::QByteArray)
        return raw;
    const QByteArray bytes = raw.toByteArray();
    if (!bytes.startsWith(encodedTag()))
        return raw;
    QDataStream stream(bytes.sliced(encodedTag().size()));
    stream.setVersion(streamVersion);
    QVariant value;
    stream >> value;
    // Bytes that carry the tag but do not deserialise are handed back as they are, so one damaged
    // entry does not stop the others from loading.
    if (stream.status() != QDataStream::Ok || !value.isValid())
        return raw;
    return value;
}

bool isNumber(const QVariant& value)
{
    // Bool is left out on purpose of the reads, which test for it before they call this.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingPoint(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

qint64 saturatingInteger(double value)
{
    // NaN compares false with everything, so it would slip past both range tests below and reach
    // the cast.
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, the first value that no longer fits, so >= is
    // the exact limit. Casting a double outside the range of qint64 is undefined behaviour, hence
    // the tests before the cast.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 numberAsInteger(const QVariant& value)
{
    if (isFloatingPoint(value))
        return saturatingInteger(value.toDouble());
    // An unsigned value above the qint64 maximum would turn negative when converted, so it is
    // capped first.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong unsignedValue = value.toULongLong();
        return unsignedValue > qulonglong(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : qint64(unsignedValue);
    }
    return value.toLongLong();
}

// Skips leading white space (including line breaks) and returns the index of the first other
// character.
qsizetype skipSpace(const QString& text)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    return index;
}

// The integer at the start of `text` ("  -42abc" -> -42), saturating; 0 when there is none.
qint64 leadingInteger(const QString& text)
{
    qsizetype index = skipSpace(text);
    bool negative = false;
    if (index < text.size() && (text.at(index) == u'-' || text.at(index) == u'+')) {
        negative = text.at(index) == u'-';
        ++index;
    }
    qint64 result = 0;
    bool saturated = false;
    for (; index < text.size(); ++index) {
        const char16_t c = text.at(index).unicode();
        if (c < u'0' || c > u'9')
            break;
        const int digit = c - u'0';
        // Tested before multiplying, since signed overflow is undefined. With result
        // 922337203685477580, a digit 7 gives the limit 922337203685477580 and passes, making
        // exactly the maximum; a digit 8 gives 922337203685477579 and saturates. The text
        // "-9223372036854775808" saturates too, and the minimum returned for it is its true value.
        if (result > (std::numeric_limits<qint64>::max() - digit) / 10) {
            saturated = true;
            break;
        }
        result = result * 10 + digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -result : result;
}

// The decimal number at the start of `text` ("1.5cm" -> 1.5); 0 when there is none.
double leadingDouble(const QString& text)
{
    const qsizetype start = skipSpace(text);
    qsizetype index = start;
    const auto digitAt
        = [&text](qsizetype i) { return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; };
    if (index < text.size() && (text.at(index) == u'-' || text.at(index) == u'+'))
        ++index;
    bool digits = false;
    while (digitAt(index)) {
        ++index;
        digits = true;
    }
    if (index < text.size() && text.at(index) == u'.') {
        ++index;
        while (digitAt(index)) {
            ++index;
            digits = true;
        }
    }
    // Digits on either side of the point are enough: ".5" goes on to be parsed, while "-." or "cm"
    // ends here.
    if (!digits)
        return 0.0;
    // The exponent is taken only when a digit follows it. "2em" therefore keeps just "2", while
    // "1e-3x" keeps "1e-3".
    if (index < text.size() && (text.at(index) == u'e' || text.at(index) == u'E')) {
        qsizetype exponent = index + 1;
        if (exponent < text.size() && (text.at(exponent) == u'-' || text.at(exponent) == u'+'))
            ++exponent;
        if (digitAt(exponent)) {
            index = exponent;
            while (digitAt(index))
                ++index;
        }
    }
    bool ok = false;
    // The C locale keeps the point as decimal separator whatever the user's locale is. The slice
    // begins at the sign, after the white space, and ends before the first character that was not
    // accepted.
    const double value = QLocale::c().toDouble(QStringView(text).sliced(start, index - start), &ok);
    return ok ? value : 0.0;
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    // Must come before load(), because decode() may meet a streamed list type whose name has to be
    // known by then.
    registerStreamedTypes();
    if (!m_filePath.isEmpty())
        load();
}

UserDefaults::~UserDefaults() = default;

namespace {

// standard() reads this flag once, when it creates the store.
std::atomic<bool>& standardInMemory()
{
    static std::atomic<bool> inMemory { false };
    return inMemory;
}

} // namespace

void UserDefaults::keepStandardInMemory()
{
    standardInMemory().store(true);
}

UserDefaults& UserDefaults::standard()
{
    // The initialiser of a function-local static runs once, and other threads calling meanwhile
    // wait for it. The move to the application's thread is made inside it because a QObject can
    // only be moved away by the thread it currently belongs to.
    static UserDefaults* const defaults = [] {
        auto* created
            = new UserDefaults(standardInMemory().load() ? QString() : standardFilePath()); // never freed
        // First use may come from a build thread; the store belongs with the application.
        if (QCoreApplication* application = QCoreApplication::instance())
            created->moveToThread(application->thread());
        return created;
    }();
    return *defaults;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tarnwick/Tarnwick.ini");
}

bool UserDefaults::load()
{
    // A store in memory has nothing to read again, so its values stay and synchronize() reports
    // success.
    if (m_filePath.isEmpty())
        return true;
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.sync();
    // The file is read and decoded into a local map first, so other threads' reads wait only for
    // the final move.
    QHash<QString, QVariant> stored;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys)
        stored.insert(key, decode(settings.value(key)));
    std::lock_guard lock(m_mutex);
    m_stored = std::move(stored);
    return settings.status() == QSettings::NoError;
}

bool UserDefaults::synchronize()
{
    // Values may differ after this without a changed() signal, since load() emits none.
    return load();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        // A key is kept in either m_registered or m_registeredLater, not both. registeredValue
        // looks in m_registered first, so each registration clears the key from the other map.
        m_registered.insert(it.key(), it.value());
        m_registeredLater.remove(it.key());
    }
}

void UserDefaults::registerDefaults(const OrderedDefaults& defaults)
{
    std::lock_guard lock(m_mutex);
    // The list is applied in order, so when a key occurs twice its last value stays.
    for (const auto& [key, value] : defaults) {
        m_registered.insert(key, value);
        m_registeredLater.remove(key);
    }
}

void UserDefaults::registerDefault(const QString& key, std::function<QVariant()> make)
{
    // An empty function could not be called later; it is ignored and an earlier registration of
    // the key remains.
    if (!make)
        return;
    std::lock_guard lock(m_mutex);
    // Without this, registeredValue would find the earlier value and never call the new function.
    m_registered.remove(key);
    m_registeredLater.insert(key, std::move(make));
}

QVariant UserDefaults::registeredValue(const QString& key) const
{
    std::function<QVariant()> make;
    {
        std::lock_guard lock(m_mutex);
        const auto registered = m_registered.constFind(key);
        if (registered != m_registered.cend())
            return *registered;
        const auto later = m_registeredLater.constFind(key);
        if (later == m_registeredLater.cend())
            return {};
        // Copied, because the entry may be replaced or removed by another thread once the lock is
        // released.
        make = *later;
    }
    // Made outside the lock: making it may read other values.
    const QVariant value = make();
    std::lock_guard lock(m_mutex);
    // Another thread may have made it meanwhile, or the key been registered again: the value
    // in place wins.
    const auto registered = m_registered.constFind(key);
    if (registered != m_registered.cend())
        return *registered;
    if (!m_registeredLater.contains(key))
        return {};
    // The computed value moves the key over to m_registered, so later reads return it without
    // calling the function again.
    m_registeredLater.remove(key);
    m_registered.insert(key, value);
    return value;
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    {
        // The inner block releases the lock before registeredValue is called, which locks the same
        // mutex; holding it across that call would deadlock.
        std::lock_guard lock(m_mutex);
        const auto stored = m_stored.constFind(key);
        if (stored != m_stored.cend())
            return *stored;
    }
    return registeredValue(key);
}

bool UserDefaults::hasStoredValue(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_stored.contains(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return isFloatingPoint(value) ? value.toDouble() != 0.0 : numberAsInteger(value) != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(u"yes", Qt::CaseInsensitive) == 0 || text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        // Other text counts by its leading integer: "1x" is true, while "on" and "0.5" both give 0
        // and so false.
        return leadingInteger(text) != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isNumber(value))
        return numberAsInteger(value);
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    return 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return leadingDouble(value.toString());
    return 0.0;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Tested before isNumber, which accepts doubles too. The shortest form that reads back to the
    // same value is used, so 0.1 gives "0.1" and not a longer run of digits.
    if (isFloatingPoint(value))
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(value))
        return value.toString();
    return QString();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& item : value.toStringList())
            list.append(item);
        return list;
    }
    // Text and bytes read as an empty list, not as a list of their characters.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return {};
    // Reaches the remaining list types, such as QList<int>, and wraps each element in a QVariant
    // of its own.
    if (value.canView<QSequentialIterable>()) {
        QVariantList list;
        const QSequentialIterable iterable = value.value<QSequentialIterable>();
        for (const QVariant& item : iterable)
            list.append(item);
        return list;
    }
    return {};
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return value.toMap();
    return {};
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return {};
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return;
    // removeObject takes the lock and emits changed() itself, so nothing more is done here.
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    // Encoding comes before any change, so a refused value leaves the map and the file as they
    // were and emits no signal.
    const std::optional<QVariant> encoded = encode(value);
    if (!encoded) {
        qCWarning(platformLog, "UserDefaults: cannot store a value of type %s for key %s", value.typeName(),
            qUtf8Printable(key));
        return;
    }
    {
        // Held through the file write, so two threads setting one key leave the same last value in
        // the map and in the file. The map keeps the value itself and only the file gets the
        // encoded form. If the write fails, the value still stands in memory.
        std::lock_guard lock(m_mutex);
        m_stored.insert(key, value);
        if (!m_filePath.isEmpty()) {
            // A short-lived QSettings writes synchronously when it goes out of scope and is never
            // touched by another thread's event loop.
            QDir().mkpath(QFileInfo(m_filePath).absolutePath());
            QSettings settings(m_filePath, QSettings::IniFormat);
            settings.setValue(key, *encoded);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                qCWarning(platformLog, "UserDefaults: cannot write %s", qUtf8Printable(m_filePath));
        }
    }
    // Emitted after the lock is released, because a directly connected slot may read the store on
    // this thread. It is sent even when the new value equals the old one.
    Q_EMIT changed(key);
}

void UserDefaults::removeObject(const QString& key)
{
    if (key.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Only the stored layer is touched, so the next read of the key falls back to its
        // registered value, if it has one.
        m_stored.remove(key);
        if (!m_filePath.isEmpty()) {
            QSettings settings(m_filePath, QSettings::IniFormat);
            settings.remove(key);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                qCWarning(platformLog, "UserDefaults: cannot write %s", qUtf8Printable(m_filePath));
        }
    }
    // Sent without the lock, as in set(), and also when the key had no stored value.
    Q_EMIT changed(key);
}

} // namespace tw
