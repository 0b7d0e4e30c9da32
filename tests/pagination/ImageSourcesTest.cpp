/*
 * Runs Markdown picture paths through ElementFormatter::processMarkdownImages and tells from the
 * returned size whether the picture loaded or the broken picture took its place. The paths lead to
 * real copies of one 60x30 picture inside and outside a temporary document folder, or to remote
 * addresses answered by a callback that records each URL it is asked for. Warnings reach the
 * checks through a Qt message handler, which fills a list shared by the whole program while a
 * collector object is alive.
 */
#include "pagination/ElementFormatter.h"
#include "pagination/ImageLoader.h"
#include "pagination/Templates/PageMetrics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tw;

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry a collector
// object with it.
QStringList g_imageWarnings;

void collectImageWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_imageWarnings.append(message);
}

// Collects the warnings logged while it lives.
class ImageWarningCollector {
public:
    // The handler in force is kept so the destructor can put it back. Since the list is shared, a
    // second collector created while one lives would empty the first one's list.
    ImageWarningCollector()
        : m_previous(qInstallMessageHandler(collectImageWarnings))
    {
        g_imageWarnings.clear();
    }
    ~ImageWarningCollector() { qInstallMessageHandler(m_previous); }
    qsizetype countNaming(const QString& path) const
    {
        // The quotes make the match exact: a warning naming "sub/../pic.png" does not count for
        // pic.png.
        return std::count_if(g_imageWarnings.cbegin(), g_imageWarnings.cend(),
            [&path](const QString& message) { return message.contains(u'"' + path + u'"'); });
    }

private:
    QtMessageHandler m_previous;
};

} // namespace

// A received document named the user's pictures by absolute paths, file URLs and "..", and had
// remote pictures fetched at every render. Pictures on disk load from the document's folder only;
// remote ones over https only, and only when the user allows them; nothing is fetched otherwise.
TEST(ImageSourcesTest, OnlyAllowedPicturesLoadAndNothingIsFetchedUnlessAllowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    const QString source = TestSupport::dataPath(QStringLiteral("pagination/plain-60x30.png"));
    const QString inside = folder + QStringLiteral("/pic.png");
    // Lies beside the document folder, so "../private.png" from the document leads to it. All
    // copies hold the same readable picture, which means a refusal comes from the location and not
    // from the file.
    const QString outside = root.filePath(QStringLiteral("private.png"));
    for (const QString& copy : { inside, folder + QStringLiteral("/sub/inner.png"), outside })
        ASSERT_TRUE(QFile::copy(source, copy));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.png")));
    QFile picture(source);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray pictureData = picture.readAll();
    const QUrl documentURL = QUrl::fromLocalFile(folder + QStringLiteral("/doc.md"));
    const QSizeF brokenSize = ImageLoader::brokenImage().deviceIndependentSize();
    ASSERT_FALSE(brokenSize.isEmpty());

    // Each path with the outcome expected for either remote setting; only the https row differs
    // between the two. For example, "sub/../../private.png" climbs from doc/sub to the root and is
    // refused, while "sub/../pic.png" ends inside the folder and loads.
    const struct {
        QString path;
        bool loadsWithRemoteOff;
        bool loadsWithRemoteOn;
    } cases[] = {
        { QStringLiteral("pic.png"), true, true },
        { QStringLiteral("sub/inner.png"), true, true },
        { QStringLiteral("sub/../pic.png"), true, true },
        { QStringLiteral("../private.png"), false, false },
        { QStringLiteral("sub/../../private.png"), false, false },
        // A link inside the folder counts by where it points.
        { QStringLiteral("link.png"), false, false },
        { inside, true, true },
        { outside, false, false },
        { QUrl::fromLocalFile(inside).toString(), true, true },
        { QUrl::fromLocalFile(outside).toString(), false, false },
        { QStringLiteral("file://otherhost") + inside, false, false },
        { QStringLiteral("http://pictures.example/p.png"), false, false },
        { QStringLiteral("https://pictures.example/p.png?opened=now"), false, true },
    };

    for (const bool remoteAllowed : { false, true }) {
        QList<QUrl> fetched;
        ElementFormatter formatter(std::make_shared<PageMetrics>());
        // The callback holds references to fetched and pictureData, so both must outlive the
        // formatter. They do, being declared before it.
        formatter.setImageSources(ImageSources { documentURL, remoteAllowed, [&](const QUrl& url) {
                                                    fetched.append(url);
                                                    return pictureData;
                                                } });
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString() + (remoteAllowed ? " remote on" : " remote off"));
            const bool loads = remoteAllowed ? c.loadsWithRemoteOn : c.loadsWithRemoteOff;
            ImageWarningCollector warnings;
            // Twice, as a picture laid out again is: one warning all the same.
            for (int round = 0; round < 2; ++round) {
                // Built anew in each round because processMarkdownImages replaces the markup in
                // the text it is given.
                AttributedString text(QStringLiteral("![pic](") + c.path + u')');
                const QSizeF size = formatter.processMarkdownImages(text, std::nullopt);
                EXPECT_EQ(size, loads ? QSizeF(60, 30) : brokenSize);
                EXPECT_EQ(text.length(), 1);
            }
            // The collector spans both rounds, so a refused path that warned each time would count
            // 2 here.
            EXPECT_EQ(warnings.countNaming(c.path), loads ? 0 : 1);
        }
        if (remoteAllowed) {
            // Two entries, one for each round of the single allowed remote row: the callback is
            // asked again for the second layout. The http row and the file paths must leave no
            // entry.
            EXPECT_EQ(
                fetched, QList<QUrl>(2, QUrl(QStringLiteral("https://pictures.example/p.png?opened=now"))));
        } else {
            EXPECT_TRUE(fetched.isEmpty());
        }
    }
}

// An unsaved document has no folder: only its assets can show pictures.
TEST(ImageSourcesTest, WithoutADocumentFolderNothingOnDiskLoads)
{
    // No image sources are set and no parent URL is passed, so even an existing file gives the
    // broken picture.
    ElementFormatter formatter(std::make_shared<PageMetrics>());
    AttributedString text(
        QStringLiteral("![p](") + TestSupport::dataPath(QStringLiteral("pagination/plain-60x30.png")) + u')');
    EXPECT_EQ(formatter.processMarkdownImages(text, std::nullopt),
        ImageLoader::brokenImage().deviceIndependentSize());
}
