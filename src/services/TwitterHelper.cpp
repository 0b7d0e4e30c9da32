/*
 * Puts a writing result into a sentence, builds the post composer's address around it and hands
 * that address to an opener. tweetSuccess() gets the sentence from successText() and passes it to
 * tweet(), which reads both hosts from the settings and lets composerURL() join the parts. An
 * unusable host travels through these steps as an invalid URL, and tweet() then opens nothing.
 */
#include "services/TwitterHelper.h"

#include "services/RecordKeeper.h"
#include "services/ServiceSettings.h"

#include <QDesktopServices>

#include <cstdlib>

namespace tw {

QString TwitterHelper::successText(int durationInMinutes, int wordCount)
{
    const QString count = QString::number(std::abs(static_cast<qint64>(wordCount)));
    const QString minutes = QString::number(std::abs(static_cast<qint64>(durationInMinutes)));
    return (wordCount < 0 ? QStringLiteral("Done! I cut ") : QStringLiteral("Done! I wrote ")) + count
        + QStringLiteral(" words in this ") + minutes + QStringLiteral(" minute.");
}

QUrl TwitterHelper::composerURL(const QString& text, const QUrl& composerHost, const QUrl& productPage)
{
    if (!RecordKeeper::isSendableURL(composerHost) || !RecordKeeper::isSendableURL(productPage))
        return QUrl();
    // The characters a query may hold as they are, except the ones that would end or change the
    // text parameter: "&" and "=" separate parameters, "+" reads as a space, "#" starts a fragment.
    const QByteArray encodedText = QUrl::toPercentEncoding(text, QByteArrayLiteral("!$'()*,/:;?@"));
    QUrl page = composerHost;
    QString path = page.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    page.setPath(path + QStringLiteral("/intent/tweet"));
    page.setQuery(QString());
    page.setFragment(QString());
    // Joined as encoded bytes so the escapes made above are not encoded again: "A & B" arrives as
    // "A%20%26%20B". The link from tweet() has no query or fragment of its own, since serviceURL()
    // removes both.
    const QByteArray address = page.toEncoded() + "?text=" + encodedText + "&url=" + productPage.toEncoded();
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void TwitterHelper::tweet(
    const QString& text, const QString& urlCode, const UserDefaults& defaults, const Opener& open)
{
    Q_UNUSED(urlCode);
    // The empty path asks for the bare host address; composerURL() adds the composer's path.
    const QUrl composerHost
        = ServiceSettings::serviceURL(defaults, ServiceSettings::postComposerHostKey(), QString());
    const QUrl productPage = ServiceSettings::serviceURL(
        defaults, ServiceSettings::webServiceHostKey(), QStringLiteral("/tarnwick-2/"));
    const QUrl url = composerURL(text, composerHost, productPage);
    if (!url.isValid())
        return;
    if (open)
        open(url);
    else
        QDesktopServices::openUrl(url);
}

void TwitterHelper::tweetSuccess(
    int durationInMinutes, int wordCount, const UserDefaults& defaults, const Opener& open)
{
    tweet(successText(durationInMinutes, wordCount), QString(), defaults, open);
}

} // namespace tw
