#ifndef ZO_TESTS_HTTPCONNECTIONFIXTURE_H
#define ZO_TESTS_HTTPCONNECTIONFIXTURE_H

// An application object per test, a way to spin its loop, and a recorder of what one HTTP
// reply reported.

#include "httpscriptedpeer.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/zhttpnetworkrequest_p.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// What a reply reported, collected through its signals.
struct ReplyWatch
{
    explicit ReplyWatch(ZHttpNetworkReply *r) : reply(r)
    {
        ZObject::connect(r, &ZHttpNetworkReply::finished, [this] { finished = true; collect(); });
        ZObject::connect(r, &ZHttpNetworkReply::readyRead, [this] { collect(); });
        ZObject::connect(r, &ZHttpNetworkReply::finishedWithError, [this](ZNetworkReply::NetworkError c, const ZString &t) {
            ++errors;
            code = c;
            text = t.toStdString();
        });
    }
    void collect()
    {
        const ZByteArray all = reply->readAll();
        body.append(all.constData(), size_t(all.size()));
    }
    bool done() const { return finished || errors > 0; }

    ZHttpNetworkReply *reply;
    bool finished = false;
    int errors = 0;
    ZNetworkReply::NetworkError code = ZNetworkReply::NoError;
    std::string text;
    std::string body;
};

class HttpConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }

    template <typename Pred>
    bool spinUntil(Pred pred, int ms = ZoTest::LongWaitMs)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return pred();
        }, ms);
    }

    static ZHttpNetworkRequest get(int port, const std::string &path, const char *host = "127.0.0.1")
    {
        const ZString url = ZString::fromLatin1("http://%1:%2%3").arg(ZLatin1String(host)).arg(port).arg(
            ZString::fromStdString(path));
        return ZHttpNetworkRequest(ZUrl(url), ZHttpNetworkRequest::Get);
    }

    char arg0[16] = "tst_http";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

#endif
