#ifndef SCRIPTEDBACKEND_H
#define SCRIPTEDBACKEND_H

// A back-end factory for the scheme a test names, whose back-ends do what the test's
// callbacks say and count how the reply drives them.

#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/znetworkaccessbackend_p.h"

#include <functional>

namespace accesstest {

class ScriptedBackend;

struct BackendScript
{
    std::function<void(ScriptedBackend *)> onOpen;
    std::function<void(ScriptedBackend *)> onReadyWrite;
    bool resettableUpload = false;
    bool resumable = false;
    zuint64 resumeOffset = 0;
    int opened = 0;
    int readyWrites = 0;
    int closedDownstream = 0;
    int limitedCalls = 0;
    int copiesFinished = 0;
    bool lastLimited = false;
    ScriptedBackend *last = nullptr;
};

class ScriptedBackend : public ZNetworkAccessBackend
{
public:
    explicit ScriptedBackend(BackendScript *s) : script(s) { script->last = this; }
    ~ScriptedBackend() override
    {
        if (script->last == this)
            script->last = nullptr;
    }

    void open() override
    {
        ++script->opened;
        if (script->onOpen)
            script->onOpen(this);
    }
    void closeDownstreamChannel() override { ++script->closedDownstream; }
    void downstreamReadyWrite() override
    {
        ++script->readyWrites;
        if (script->onReadyWrite)
            script->onReadyWrite(this);
    }
    void setDownstreamLimited(bool b) override
    {
        ++script->limitedCalls;
        script->lastLimited = b;
    }
    bool needsResettableUpload() override { return script->resettableUpload; }
    void copyFinished(ZIODevice *) override { ++script->copiesFinished; }
    bool canResume() const override { return script->resumable; }
    void setResumeOffset(zuint64 offset) override { script->resumeOffset = offset; }

    void deliver(const ZByteArray &bytes)
    {
        ZByteChunkQueue queue;
        queue.append(bytes);
        writeDownstreamData(queue);
    }
    // The protected slots, as a concrete back-end calls them.
    void fail(ZNetworkReply::NetworkError code, const char *message) { error(code, ZString::fromUtf8(message)); }
    void done() { finished(); }
    void headersReady() { metaDataChanged(); }
    void redirectTo(const ZUrl &target) { redirectionRequested(target); }
    void askForCredentials(ZAuthenticator *auth) { authenticationRequired(auth); }
    void uploadProgress(zint64 sent, zint64 total) { emitReplyUploadProgress(sent, total); }

    BackendScript *script;
};

class ScriptedFactory : public ZNetworkAccessBackendFactory
{
public:
    ScriptedFactory(const char *scheme, BackendScript *s) : scheme(ZString::fromLatin1(scheme)), script(s) {}
    ZStringList supportedSchemes() const override { return ZStringList() << scheme; }
    ZNetworkAccessBackend *create(ZNetworkAccessManager::Operation, const ZNetworkRequest &request) const override
    {
        ++asked;
        if (request.url().scheme() != scheme)
            return nullptr;
        return new ScriptedBackend(script);
    }

    ZString scheme;
    BackendScript *script;
    mutable int asked = 0;
};

} // namespace accesstest

#endif
