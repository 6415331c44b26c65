#include "accessfixture.h"

#include "corelib/io/zurl.h"
#include "network/access/znetworkreply.h"

using namespace accesstest;

namespace {

class DataReply : public AccessFixture
{
};

} // namespace

// Decoded payloads and media types of the RFC 2397 forms, with the signals in their order.
TEST_F(DataReply, DecodesBase64AndPercentForms)
{
    struct Case {
        const char *url;
        const char *type;
        std::string body;
    };
    const Case cases[] = {
        {"data:,A%20brief%20note", "text/plain;charset=US-ASCII", "A brief note"},
        {"data:image/gif;base64,R0lGODdhMAAwAPAA", "image/gif", std::string("GIF87a0\0000\0\360\0", 12)},
        {"data:text/plain;charset=iso-8859-7,%be%d3%be", "text/plain;charset=iso-8859-7", "\xbe\xd3\xbe"},
        {"data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==", "text/plain", "Hello, World!"},
        {"data:", "text/plain;charset=US-ASCII", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs(c.url))));
        SignalLog log(reply);
        // Complete before any signal: they all wait for the event loop.
        EXPECT_TRUE(reply->isFinished());
        EXPECT_TRUE(log.events.empty());
        ASSERT_TRUE(log.waitFinished());
        drainEvents();

        const std::string n = std::to_string(c.body.size());
        const std::vector<std::string> expected = {"meta", "progress " + n + "/" + n, "ready", "finished"};
        EXPECT_EQ(expected, log.events);
        EXPECT_EQ(ZNetworkReply::NoError, reply->error());
        EXPECT_EQ(c.type, str(reply->header(ZNetworkRequest::ContentTypeHeader).toString()));
        EXPECT_EQ(zint64(c.body.size()), reply->header(ZNetworkRequest::ContentLengthHeader).toLongLong());
        EXPECT_EQ(zint64(c.body.size()), reply->size());
        EXPECT_EQ(c.body, str(reply->readAll()));
        delete reply;
    }
}

TEST_F(DataReply, UndecodableUrlFailsWithProtocolFailure)
{
    const ZUrl url(zs("data://host/,abc"));
    ZNetworkReply *reply = manager->get(ZNetworkRequest(url));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    drainEvents();
    const std::vector<std::string> expected = {"error 399", "finished"};
    EXPECT_EQ(expected, log.events);
    EXPECT_EQ(ZNetworkReply::ProtocolFailure, reply->error());
    EXPECT_EQ("Invalid URI: " + str(url.toString()), str(reply->errorString()));
}

// Abort closes the device at once; what was already queued still arrives.
TEST_F(DataReply, AbortClosesWithoutSignalsOfItsOwn)
{
    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs("data:,abc"))));
    SignalLog log(reply);
    reply->abort();
    EXPECT_FALSE(reply->isOpen());
    EXPECT_TRUE(log.events.empty());
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(0, log.count("error"));
}

// Only get and head are answered from the URL; no back-end serves a post to "data".
TEST_F(DataReply, PostIsNotServed)
{
    ZNetworkReply *reply = manager->post(ZNetworkRequest(ZUrl(zs("data:,abc"))), ZByteArray("x"));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, reply->error());
    EXPECT_EQ("Protocol \"data\" is unknown", str(reply->errorString()));
    EXPECT_EQ(1, log.count("error"));
}
