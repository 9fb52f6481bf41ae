/*
 * Publishes over RTMPS through TlsTestProxy relays placed in front of one RtmpTestServer, and
 * trusts a relay's certificate only through TrustedCertificateFile. An untrusted certificate must
 * fail connect with 10101 and the untrusted-certificate log line before the stream key reaches the
 * server. A trusted certificate issued for another host name must fail the same way. A trusted
 * certificate for the right host must publish a recording that decodes.
 */
#include "tests/support/LogCapture.h"
#include "SyntheticMedia.h"
#include "stream/RTMPPublisher.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RtmpTestServer.h"
#include "tests/support/TlsTestProxy.h"

#include <gtest/gtest.h>

namespace {

// Points the extra trusted-certificate file at `path` for the life of the object.
class TrustedCertificateFile
{
public:
    explicit TrustedCertificateFile(const QString& path)
    {
        // An empty path leaves the variable unset, and the destructor unsets it in every case, so
        // each loop case starts without it.
        if (!path.isEmpty())
            qputenv("SSL_CERT_FILE", path.toUtf8());
    }
    ~TrustedCertificateFile() { qunsetenv("SSL_CERT_FILE"); }
};

TEST(RtmpsPublisherTest, OnlyATrustedCertificateForTheNamedHostGetsTheKey)
{
    RtmpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    TlsTestProxy proxy(server.port());
    ASSERT_TRUE(proxy.start()) << proxy.errorText().toStdString();
    // Serves a certificate issued for elsewhere.invalid, a name the publisher does not connect to.
    TlsTestProxy otherHostProxy(server.port(), "elsewhere.invalid");
    ASSERT_TRUE(otherHostProxy.start()) << otherHostProxy.errorText().toStdString();

    struct Case
    {
        const TlsTestProxy* relay;
        bool trusted;
        int expectedCode;
        const char* key;
    };
    const Case cases[] = {
        {&proxy, false, 10101, "untrusted-key"},
        {&otherHostProxy, true, 10101, "wrong-host-key"}, // trusted, but issued for another name
        {&proxy, true, 0, "trusted-key"},
    };
    for (const Case& c : cases) {
        const TrustedCertificateFile trust(c.trusted ? c.relay->certificatePath() : QString());
        LogCapture log;
        RTMPPublisher publisher;
        publisher.setVideoParams(160, 120, 500);
        publisher.setHasAudio(false);
        const QByteArray url = QString("rtmps://127.0.0.1:%1/live").arg(c.relay->port()).toUtf8();
        ASSERT_EQ(publisher.connect(url.constData(), c.key), c.expectedCode) << c.key;
        if (c.expectedCode != 0) {
            EXPECT_TRUE(log.contains("The server's TLS certificate is not trusted")) << c.key;
            EXPECT_FALSE(server.errorLog().contains(c.key)) << "the key reached the server";
            continue;
        }
        for (int index = 0; index < 10; ++index) {
            const QByteArray picture = SyntheticMedia::i420Picture(160, 120, index);
            ASSERT_EQ(publisher.sendVideo(picture.constData(), index * 40), 0);
        }
        publisher.disconnect();
        ASSERT_TRUE(server.waitForRecording(c.key));
        MediaProbe probe;
        // 9 of the 10 pictures arrive: only the one the encoder holds back is missing, since
        // without sound nothing waits to be interleaved.
        EXPECT_EQ(probe.packets(server.recordedFlvPath(c.key)).size(), 9);
        EXPECT_EQ(probe.decodeErrors(server.recordedFlvPath(c.key)), QString());
    }
}

} // namespace
