/*
 * Checks which headers a JSON request carries, what comes back to the caller and which addresses
 * are refused. TestService answers the downloader's virtual questions from public fields, so a
 * test sets up a case by assigning them before it fetches. The fixture's fetch turns the callback
 * into a return value, and the loopback server records the request as it arrived. Refused
 * addresses and timeouts also end in the callback, with an error in the response.
 */
#include "services/JSONDownloader.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tw;

namespace JSONDownloaderTestFile {

// The network manager is borrowed and not owned. Every override reads its field when called, so a
// changed field takes effect at the next download without a new service.
class TestService : public JSONDownloader {
public:
    explicit TestService(QNetworkAccessManager* network)
        : m_network(network)
    {
    }

    QNetworkAccessManager* network() const override { return m_network; }
    bool requiresBasicAuthentication() const override { return m_basic; }
    QString authName() const override { return m_name; }
    QString authPassword() const override { return m_password; }
    std::optional<QString> accept_header() const override { return m_accept; }
    std::optional<QString> access_token() const override { return m_token; }
    double requestTimeout() const override { return m_timeout; }

    QNetworkAccessManager* m_network = nullptr;
    bool m_basic = false;
    QString m_name;
    QString m_password;
    std::optional<QString> m_accept;
    std::optional<QString> m_token;
    // Longer than any wait, so that an answered case ends by its answer: a shorter limit could run
    // out on a busy machine before the loopback server is scheduled.
    double m_timeout = 600.0;
};

class JSONDownloaderTest : public ::testing::Test {
protected:
    // Waits until the callback has run and returns a copy of its response. If the wait runs out,
    // the test is marked as failed and an untouched default response is returned.
    JSONDownloader::Response fetch(const JSONDownloader& service, const QUrl& url)
    {
        bool done = false;
        JSONDownloader::Response result;
        service.download(url, [&](const JSONDownloader::Response& response) {
            done = true;
            result = response;
        });
        EXPECT_TRUE(TestSupport::waitFor([&] { return done; }));
        return result;
    }

    LoopbackHttpServer m_server;
    CountingNetworkAccessManager m_network;
    // Declared after the network manager it points to, so it is destroyed first and the pointer
    // stays valid throughout its life.
    TestService m_service { &m_network };
};

TEST_F(JSONDownloaderTest, AuthorisesWithBasicCredentialsOrWithTheTokenAndMediaType)
{
    struct Case {
        const char* what;
        bool basic;
        QString name;
        QString password;
        std::optional<QString> accept;
        std::optional<QString> token;
        std::optional<QByteArray> authorization;
        std::optional<QByteArray> acceptSent;
    };
    const QString mediaType = QStringLiteral("application/vnd.fernvaleworks.tarnwick.callouts.v1");
    // When basic credentials are asked for and can be encoded, they win: neither the token nor the
    // media type is sent, even if both are set. The password holds a colon and a two-byte letter,
    // to show that name and password are joined as UTF-8. Empty credentials leave just ":", whose
    // Base64 form is "Og==". A lone surrogate (0xd800) has no UTF-8 form, so that case goes on to
    // the token and the media type.
    const QList<Case> cases {
        { "basic", true, QStringLiteral("writer"), QStringLiteral("p\u00e4ss:word"), mediaType,
            QStringLiteral("t0k"), "Basic " + QByteArray("writer:p\xc3\xa4ss:word").toBase64(),
            std::nullopt },
        { "basic, empty credentials", true, QString(), QString(), std::nullopt, std::nullopt,
            "Basic Og==", std::nullopt },
        { "basic, credentials not valid text: token instead", true, QString(QChar(0xd800)), QString(),
            mediaType, QStringLiteral("t0k"), "Token t0k", mediaType.toUtf8() },
        { "token and media type", false, QStringLiteral("writer"), QStringLiteral("pw"), mediaType,
            QStringLiteral("c0ffee"), "Token c0ffee", mediaType.toUtf8() },
        { "neither", false, QString(), QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_service.m_basic = c.basic;
        m_service.m_name = c.name;
        m_service.m_password = c.password;
        m_service.m_accept = c.accept;
        m_service.m_token = c.token;
        // The server keeps the requests of all earlier cases, so one new request is checked
        // against the count taken here.
        const qsizetype before = m_server.requests().size();
        fetch(m_service, m_server.url(QStringLiteral("/callouts.json")));
        ASSERT_EQ(m_server.requests().size(), before + 1);
        const auto& request = m_server.requests().last();
        EXPECT_EQ(request.method, "GET");
        // The flag tells an absent header from one sent with an empty value; absence is what the
        // cases without a value expect. It is set afresh by the second lookup.
        bool found = false;
        const QByteArray authorization = request.header("Authorization", &found);
        EXPECT_EQ(found ? std::optional(authorization) : std::nullopt, c.authorization);
        const QByteArray accept = request.header("Accept", &found);
        EXPECT_EQ(found ? std::optional(accept) : std::nullopt, c.acceptSent);
    }
}

TEST_F(JSONDownloaderTest, HandsBackWhatTheServerAnsweredUndecoded)
{
    m_server.status = 500;
    m_server.body = "not json";
    // A failing status does not discard the answer: status and body are handed over together with
    // the error, and the body need not be JSON.
    const auto response = fetch(m_service, m_server.url(QStringLiteral("/callouts.json")));
    EXPECT_EQ(response.httpStatus, 500);
    EXPECT_EQ(response.data, "not json");
    EXPECT_NE(response.error, QNetworkReply::NoError);
}

TEST_F(JSONDownloaderTest, AStalledServerEndsInAnErrorAfterTheTimeout)
{
    m_server.stall = true;
    // Replaces the long default for this test alone, since each test gets its own fixture.
    m_service.m_timeout = 0.1;
    const auto response = fetch(m_service, m_server.url(QStringLiteral("/callouts.json")));
    // No answer arrived, so there is no status to report and it stays zero; the error is what
    // tells the caller about the timeout.
    EXPECT_EQ(response.httpStatus, 0);
    EXPECT_NE(response.error, QNetworkReply::NoError);
}

TEST_F(JSONDownloaderTest, CredentialsAreNeverSentOverPlainHttpToAnotherHost)
{
    // A token is set so that there is something to withhold.
    m_service.m_token = QStringLiteral("secret");
    // Three kinds of refusal: plain http to a host that is not loopback, an empty address, and a
    // scheme other than http even though it points at loopback.
    for (const char* address : { "http://api.example.org/callouts.json", "", "ftp://127.0.0.1/x" }) {
        SCOPED_TRACE(address);
        const auto response = fetch(m_service, QUrl(QString::fromUtf8(address)));
        EXPECT_NE(response.error, QNetworkReply::NoError);
    }
    // Checked after all three addresses: the errors came without a request being started, so no
    // header could have left the machine.
    EXPECT_EQ(m_network.started, 0);
}

} // namespace JSONDownloaderTestFile
