/*
 * Checks a key-value store that lays values kept in an INI file over registered fallbacks. A read
 * takes the stored value if there is one, then the registered value, then an empty result such as
 * 0, false or a null string. The tests follow that lookup order, the conversions of the typed
 * reads, the return of exact types from the file, the change signal, and a store that has no file
 * at all. Several of them open two stores on one path to tell what reached the file from what one
 * object merely remembers.
 */
#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace tw;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Builds a path inside the temporary folder and creates nothing there. Calls without a name
    // give the same path, which is how two stores in one test come to share a file.
    QString path(const QString& name = QStringLiteral("Tarnwick.ini")) const { return m_dir.filePath(name); }

    // GoogleTest makes a new fixture object for each test, so the folder starts empty and is
    // removed with its files when the test ends.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UserDefaultsTest, ARegisteredValueNeverOverwritesAStoredOne)
{
    UserDefaults defaults(path());
    defaults.set(QStringLiteral("Active Stylesheet"), QStringLiteral("Novel"));
    // Registration comes after the store on purpose: a registration that simply wrote its values
    // would replace "Novel" here.
    defaults.registerDefaults(UserDefaults::OrderedDefaults {
        { QStringLiteral("Active Stylesheet"), QStringLiteral("Screenplay") },
        { QStringLiteral("Live Margins"), true },
    });
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Novel"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Live Margins")));
    // The read above gave true, yet the key does not count as stored, so the value can have come
    // from the registered layer alone.
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("Live Margins")));

    // Registering writes nothing: a second store over the file sees only the stored key.
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Novel"));
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("Live Margins")).isValid());

    // Removing the stored value uncovers the registered one.
    defaults.removeObject(QStringLiteral("Active Stylesheet"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Screenplay"));
    // A stored false must hide the registered true. A lookup that took false for "nothing stored"
    // would fall through and still answer true.
    defaults.set(QStringLiteral("Live Margins"), false);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("Live Margins")));
    defaults.set(QStringLiteral("Live Margins"), QVariant()); // an invalid value removes
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Live Margins")));
}

// A value registered to be made later is made on the first read that needs it, once; a stored
// value never needs it, and a plain registration replaces it unmade.
TEST_F(UserDefaultsTest, AValueRegisteredForLaterIsMadeOnceOnItsFirstRead)
{
    UserDefaults defaults(path());
    // Counts the calls of the maker through a reference, so the checks below can tell when a value
    // was made and not just what it was.
    int made = 0;
    const auto maker = [&made] {
        ++made;
        return QVariant(QStringLiteral("made"));
    };
    defaults.registerDefault(QStringLiteral("Later"), maker);
    defaults.registerDefault(QStringLiteral("Stored"), maker);
    defaults.registerDefault(QStringLiteral("Replaced"), maker);
    defaults.set(QStringLiteral("Stored"), QStringLiteral("mine"));
    // The plain value 5 takes the place of the maker under the same key, so that maker must never
    // run, not even at the replacement.
    defaults.registerDefaults(UserDefaults::OrderedDefaults { { QStringLiteral("Replaced"), 5 } });
    EXPECT_EQ(made, 0);

    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Stored")), u"mine"_qs);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Replaced")), 5);
    // Still 0 after two reads: "Stored" was answered by its stored value and "Replaced" by the
    // plain 5.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Later")), u"made"_qs);
    // This second read goes through registeredValue() and must find the value kept by the first. A
    // count of 2 below would mean it was made again.
    EXPECT_EQ(defaults.registeredValue(QStringLiteral("Later")), QVariant(u"made"_qs));
    EXPECT_EQ(made, 1);
}

TEST_F(UserDefaultsTest, AbsentKeysReadAsTheFallbacks)
{
    UserDefaults defaults(path());
    const QString key = QStringLiteral("PDFScaleFactor");
    EXPECT_FALSE(defaults.objectForKey(key).isValid());
    EXPECT_FALSE(defaults.boolForKey(key));
    EXPECT_EQ(defaults.integerForKey(key), 0);
    EXPECT_EQ(defaults.doubleForKey(key), 0.0);
    // Null, and not merely empty, is what lets a caller tell an absent key from a stored empty
    // string.
    EXPECT_TRUE(defaults.stringForKey(key).isNull());
    EXPECT_TRUE(defaults.arrayForKey(key).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(key).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(key).isNull());
}

TEST_F(UserDefaultsTest, TypedReadsConvertLikePreferences)
{
    // One stored value with the result expected from each of the four scalar reads.
    struct Case {
        QVariant stored;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        QString asString; // null: no string form
    };
    const QString null;
    // Numbers read from text use the longest numeric start and skip leading spaces: " 42 pages"
    // gives 42. The integer read stops at the first character that is no digit, so "2e3" is 2 as
    // an integer but 2000 as a double. Fractions are cut towards zero (-2.75 gives -2), and values
    // too large stop at the qint64 maximum. Words such as "YES" are true yet count as 0, while
    // "abc" is false. Byte arrays and lists have no scalar form, even when they hold a 1.
    const Case cases[] = {
        { true, true, 1, 1.0, QStringLiteral("1") },
        { false, false, 0, 0.0, QStringLiteral("0") },
        { 0, false, 0, 0.0, QStringLiteral("0") },
        { -3, true, -3, -3.0, QStringLiteral("-3") },
        { 2.75, true, 2, 2.75, QStringLiteral("2.75") },
        { -2.75, true, -2, -2.75, QStringLiteral("-2.75") },
        { 0.1, true, 0, 0.1, QStringLiteral("0.1") },
        { 1e300, true, std::numeric_limits<qint64>::max(), 1e300, QStringLiteral("1e+300") },
        { QStringLiteral("YES"), true, 0, 0.0, QStringLiteral("YES") },
        { QStringLiteral("yes"), true, 0, 0.0, QStringLiteral("yes") },
        { QStringLiteral("true"), true, 0, 0.0, QStringLiteral("true") },
        { QStringLiteral("TRUE"), true, 0, 0.0, QStringLiteral("TRUE") },
        { QStringLiteral("1"), true, 1, 1.0, QStringLiteral("1") },
        { QStringLiteral("0"), false, 0, 0.0, QStringLiteral("0") },
        { QStringLiteral("NO"), false, 0, 0.0, QStringLiteral("NO") },
        { QStringLiteral(" 42 pages"), true, 42, 42.0, QStringLiteral(" 42 pages") },
        { QStringLiteral("-1.5cm"), true, -1, -1.5, QStringLiteral("-1.5cm") },
        { QStringLiteral("2e3"), true, 2, 2000.0, QStringLiteral("2e3") },
        { QStringLiteral("99999999999999999999"), true, std::numeric_limits<qint64>::max(), 1e20,
            QStringLiteral("99999999999999999999") },
        { QStringLiteral("abc"), false, 0, 0.0, QStringLiteral("abc") },
        { QByteArray("1"), false, 0, 0.0, null },
        { QVariantList { 1 }, false, 0, 0.0, null },
    };
    UserDefaults defaults(path());
    // One key serves all cases, so each set() must also replace the type left by the case before
    // it.
    const QString key = QStringLiteral("Value");
    for (const Case& c : cases) {
        // The type name is needed in the trace because true and "1" differ in type, and a list has
        // no text to show.
        SCOPED_TRACE(c.stored.toString().toStdString() + " of type " + c.stored.typeName());
        defaults.set(key, c.stored);
        EXPECT_EQ(defaults.boolForKey(key), c.asBool);
        EXPECT_EQ(defaults.integerForKey(key), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), c.asDouble);
        EXPECT_EQ(defaults.stringForKey(key), c.asString);
        // QString compares null and empty as equal, so the comparison above would accept "" where
        // no string form is expected. This check separates the two.
        EXPECT_EQ(defaults.stringForKey(key).isNull(), c.asString.isNull());
    }
}

TEST_F(UserDefaultsTest, ContainersReadOnlyAsTheirOwnKind)
{
    UserDefaults defaults(path());
    const QString key = QStringLiteral("Value");
    // A typed list is stored, but arrayForKey() hands back a list of variants, so the elements are
    // compared in that form.
    defaults.set(key, QVariant::fromValue(QList<int> { 0, 3 }));
    EXPECT_EQ(defaults.arrayForKey(key), (QVariantList { 0, 3 }));
    defaults.set(key, QStringList { QStringLiteral("a") });
    EXPECT_EQ(defaults.arrayForKey(key), (QVariantList { QStringLiteral("a") }));
    defaults.set(key, QStringLiteral("a"));
    EXPECT_TRUE(defaults.arrayForKey(key).isEmpty()) << "a string is not a list";
    EXPECT_TRUE(defaults.dictionaryForKey(key).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(key).isNull());
    // The map replaces the string under the same key, and the array read below must then be empty:
    // a map is not turned into a list of its values.
    defaults.set(key, QVariantMap { { QStringLiteral("body"), QStringLiteral("Ledgerline Mono") } });
    EXPECT_EQ(defaults.dictionaryForKey(key).value(QStringLiteral("body")).toString(),
        QStringLiteral("Ledgerline Mono"));
    EXPECT_TRUE(defaults.arrayForKey(key).isEmpty());
}

TEST_F(UserDefaultsTest, StoredValuesKeepTheirTypesThroughTheFile)
{
    // Plain INI values come back as strings ("true", "5") and one-element lists as bare strings;
    // every type must come back as it went in.
    const QDateTime installed(QDate(2024, 2, 29), QTime(13, 45, 12, 250), Qt::UTC);
    // The values are picked to break a careless encoding. "@Variant(not one)" looks like the
    // notation QSettings uses for its own encoded values, 1 << 40 does not fit in 32 bits, and "a,
    // b" holds the INI list separator. The byte array starts with a zero byte, so its length is
    // given: 16 written bytes plus the closing zero make 17. The date carries 250 milliseconds and
    // UTC, either of which a plain text form could lose.
    const QList<QPair<QString, QVariant>> values {
        { QStringLiteral("Bool"), true },
        { QStringLiteral("False"), false },
        { QStringLiteral("Int"), 30 },
        { QStringLiteral("Int64"), qint64(1) << 40 },
        { QStringLiteral("Double"), 1.25 },
        { QStringLiteral("String"), QStringLiteral("Screenplay") },
        { QStringLiteral("At String"), QStringLiteral("@Variant(not one)") },
        { QStringLiteral("Spaced Key and Contd"), QStringLiteral("x") },
        { QStringLiteral("Empty String"), QString(QLatin1String("")) },
        { QStringLiteral("One String"), QStringList { QStringLiteral("only") } },
        { QStringLiteral("No Strings"), QStringList {} },
        { QStringLiteral("Strings"), QStringList { QStringLiteral("a, b"), QStringLiteral("c") } },
        { QStringLiteral("Map"),
            QVariantMap { { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") } } },
        { QStringLiteral("Data"), QByteArray("\x00\x01tw-variant-1:\xff", 17) },
        { QStringLiteral("InstallationDate"), installed },
        { QStringLiteral("Ints"), QVariant::fromValue(QList<int> { 0, 2 }) },
        { QStringLiteral("List"), QVariantList { 0 } },
    };
    {
        // The inner scope destroys the writer before the file is copied, so no change is still
        // pending in it.
        UserDefaults writer(path());
        for (const auto& [key, value] : values)
            writer.set(key, value);
    }
    // A copy of the file forces a fresh parse (QSettings caches files it has seen).
    ASSERT_TRUE(QFile::copy(path(), path(QStringLiteral("Copy.ini"))));
    for (const QString& file : { path(), path(QStringLiteral("Copy.ini")) }) {
        UserDefaults reader(file);
        for (const auto& [key, value] : values) {
            SCOPED_TRACE((file + u' ' + key).toStdString());
            const QVariant read = reader.objectForKey(key);
            // The type is checked by itself because QVariant can find numbers of different types
            // equal: an int 30 that came back as a 64-bit 30 would pass the value check below.
            EXPECT_EQ(read.metaType(), value.metaType());
            EXPECT_EQ(read, value);
        }
    }
}

TEST_F(UserDefaultsTest, HandWrittenValuesStillRead)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QSettings keeps keys that have no group under [General]. The bare values carry no type mark,
    // so the typed reads below have to convert them from text.
    file.write("[General]\nShowLineNumbers=true\nInvisiblesAlpha=3\nWindowWidth=812.5\nName=Fountain\n");
    // Closing flushes the text to disk, which must happen before the store opens the file.
    file.close();
    UserDefaults defaults(path());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ShowLineNumbers")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("InvisiblesAlpha")), 3);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("WindowWidth")), 812.5);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Name")), QStringLiteral("Fountain"));
}

TEST_F(UserDefaultsTest, SynchronizeSeesOtherWriters)
{
    UserDefaults first(path());
    UserDefaults second(path());
    second.set(QStringLiteral("LastUsedDocumentMode"), QStringLiteral("Markdown"));
    // The first store keeps its earlier view until synchronize() is called, even though the second
    // has already set the value.
    EXPECT_FALSE(first.objectForKey(QStringLiteral("LastUsedDocumentMode")).isValid());
    EXPECT_TRUE(first.synchronize());
    EXPECT_EQ(first.stringForKey(QStringLiteral("LastUsedDocumentMode")), QStringLiteral("Markdown"));
}

TEST_F(UserDefaultsTest, EveryStoreAndRemovalIsAnnounced)
{
    UserDefaults defaults(path());
    QStringList changes;
    // Reading the key inside the handler records the value at the moment of the signal, so a
    // signal sent before the change would show the old value.
    QObject::connect(&defaults, &UserDefaults::changed, [&](const QString& key) {
        // The new value is in place when the signal arrives.
        changes << key + u'=' + defaults.stringForKey(key);
    });
    defaults.set(QStringLiteral("EnableDebug"), true);
    defaults.removeObject(QStringLiteral("EnableDebug"));
    defaults.registerDefaults(QVariantMap { { QStringLiteral("EnableDebug"), false } });
    // true reads as the string "1". After the removal nothing is stored or registered yet, so the
    // text behind the sign is empty. The registration that follows adds no third entry.
    EXPECT_EQ(changes, (QStringList { QStringLiteral("EnableDebug=1"), QStringLiteral("EnableDebug=") }));
}

TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheConfigurationFolder)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tarnwick/Tarnwick.ini");
    EXPECT_EQ(UserDefaults::standardFilePath(), expected);
    EXPECT_EQ(UserDefaults::standard().filePath(), expected);
    EXPECT_TRUE(expected.startsWith(TestSupport::temporaryHome())) << "tests never touch the real home";
    // Two calls must return the same object, not two stores over one file.
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

// A store without a file (the command-line tools' standard store) keeps what is set for the
// process, announces it as any store does, and writes no file (the tools' own test shows that
// their configuration folder stays empty).
TEST_F(UserDefaultsTest, AStoreWithoutAFileKeepsValuesInMemoryAlone)
{
    // A relative path would land in the working folder: make it this test's empty folder.
    const QString working = QDir::currentPath();
    // The working folder belongs to the whole process. The checks after this line are EXPECTs,
    // which do not leave the test, so a failed one still reaches the line that restores the
    // folder.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // With parentheses in place of the braces, this line would declare a function and create no
    // store.
    UserDefaults defaults { QString() };
    EXPECT_TRUE(defaults.filePath().isEmpty());
    defaults.registerDefaults(UserDefaults::OrderedDefaults { { QStringLiteral("Live Margins"), true } });
    int announced = 0;
    QObject::connect(&defaults, &UserDefaults::changed, [&announced](const QString&) { ++announced; });
    defaults.set(QStringLiteral("Active Stylesheet"), QStringLiteral("Novel"));
    defaults.set(QStringLiteral("Live Margins"), false);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Novel"));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("Live Margins")));
    defaults.removeObject(QStringLiteral("Live Margins"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Live Margins")));
    // Synchronizing succeeds without a file and must not drop what is held in memory, as the next
    // read shows.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Novel"));
    // Two calls of set() and one removal make three. The registration came before the connection
    // and is not part of the count.
    EXPECT_EQ(announced, 3);
    // Hidden entries are included so that a file whose name starts with a dot would also be found.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QDir::setCurrent(working);
}
