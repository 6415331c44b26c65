#include "network/access/zhttpnetworkconnection_p.h"

#include "corelib/kernel/zobject_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/kernel/zauthenticator_p.h"
#include "network/socket/ztcpsocket.h"

// 401 and 407 answers. Each channel keeps one authenticator for the server and one for a
// proxy; the authenticator computes the responses, this file decides when to ask the user,
// when to resend, when to give up, and spreads credentials to the other channels (never
// NTLM's, which authenticate one TCP connection).

static inline ZHttpNetworkReplyPrivate *replyData(ZHttpNetworkReply *reply)
{
    return static_cast<ZHttpNetworkReplyPrivate *>(ZObjectPrivate::get(reply));
}

bool ZHttpNetworkConnectionPrivate::handleAuthChallenge(ZAbstractSocket *socket, ZHttpNetworkReply *reply,
                                                        bool isProxy, bool &resend)
{
    Z_ASSERT_X(socket, "handleAuthChallenge", "socket");
    Z_ASSERT_X(reply, "handleAuthChallenge", "reply");
    resend = false;

    const ZHttpHeaderFieldList fields = reply->header();
    const int method = replyData(reply)->strongestAuthMethod(isProxy);
    if (method == ZAuthenticatorPrivate::NoMethod)
        return false;

    const int i = indexOf(socket);
    ZHttpNetworkConnectionChannel &channel = channels[i];
    ZAuthenticator *auth = isProxy ? &channel.proxyAuth : &channel.serverAuth;
    if (isProxy)
        channel.proxyAuthMethod = method;
    else
        channel.serverAuthMethod = method;

    if (auth->isNull())
        auth->detach();
    ZAuthenticatorPrivate *priv = ZAuthenticatorPrivate::privateOf(*auth);
    priv->parseChallengeHeaders(fields, isProxy);

    if (priv->phase == ZAuthenticatorPrivate::Finished) {
        pause();
        if (!isProxy) {
            if (channel.serverCredentialsSent) {
                // The credentials just sent were refused.
                auth->detach();
                priv = ZAuthenticatorPrivate::privateOf(*auth);
                priv->credentialsRejected = true;
                priv->phase = ZAuthenticatorPrivate::Finished;
                channel.serverCredentialsSent = false;
            }
            reply->authenticationRequired(reply->request(), auth);
        }
        resume();
        priv = ZAuthenticatorPrivate::privateOf(*auth);
        if (priv->phase != ZAuthenticatorPrivate::Finished)
            shareCredentials(i, auth, isProxy);
    } else if (priv->phase == ZAuthenticatorPrivate::Initial) {
        reply->cacheCredentials(reply->request(), auth);
    }

    // A challenge the authenticator cannot answer (an unknown Digest algorithm) would be
    // resent without credentials for ever: give up as if nothing was supplied.
    priv = ZAuthenticatorPrivate::privateOf(*auth);
    const bool unanswerable = priv->phase == ZAuthenticatorPrivate::Unsupported;
    if (priv->phase == ZAuthenticatorPrivate::Finished || unanswerable || !reply->request().sendCredentials()) {
        if (isProxy)
            channel.proxyAuth = ZAuthenticator();
        else
            channel.serverAuth = ZAuthenticator();
        if (channel.reply) {
            channel.reply->headerChanged();
            channel.reply->readyRead();
        }
        const ZNetworkReply::NetworkError code =
            isProxy ? ZNetworkReply::ProxyAuthenticationRequiredError : ZNetworkReply::AuthenticationRequiredError;
        const ZString text = errorText(code, socket);
        reply->setErrorString(text);
        reply->finishedWithError(code, text);
        return true;
    }

    resend = true;
    return true;
}

void ZHttpNetworkConnectionPrivate::shareCredentials(int fromChannel, ZAuthenticator *auth, bool isProxy)
{
    Z_ASSERT_X(auth, "shareCredentials", "auth");
    const ZHttpNetworkConnectionChannel &from = channels[fromChannel];
    const int method = isProxy ? from.proxyAuthMethod : from.serverAuthMethod;
    if (method == ZAuthenticatorPrivate::NtlmMethod)
        return;
    for (int i = 0; i < channelCount; ++i) {
        if (i == fromChannel)
            continue;
        ZAuthenticator &other = isProxy ? channels[i].proxyAuth : channels[i].serverAuth;
        if (other.user() != auth->user())
            other.setUser(auth->user());
        if (other.password() != auth->password())
            other.setPassword(auth->password());
    }
}

void ZHttpNetworkConnectionPrivate::addAuthorizationHeaders(ZAbstractSocket *socket, ZHttpNetworkRequest &request)
{
    Z_ASSERT_X(socket, "addAuthorizationHeaders", "socket");
    ZHttpNetworkConnectionChannel &channel = channels[indexOf(socket)];

    if (channel.serverAuthMethod != ZAuthenticatorPrivate::NoMethod
        && ((channel.serverAuthMethod != ZAuthenticatorPrivate::NtlmMethod
             && request.headerField("Authorization").isEmpty())
            || channel.lastStatusCode == 401)) {
        ZAuthenticatorPrivate *priv =
            channel.serverAuth.isNull() ? nullptr : ZAuthenticatorPrivate::privateOf(channel.serverAuth);
        if (priv && priv->method != ZAuthenticatorPrivate::NoMethod) {
            const ZByteArray response = priv->authorizationValue(request.methodText(), request.requestTarget(false));
            request.setHeaderField("Authorization", response);
            channel.serverCredentialsSent = true;
        }
    }

    if (channel.proxyAuthMethod != ZAuthenticatorPrivate::NoMethod
        && !(channel.proxyAuthMethod == ZAuthenticatorPrivate::NtlmMethod && channel.lastStatusCode != 407)) {
        ZAuthenticatorPrivate *priv =
            channel.proxyAuth.isNull() ? nullptr : ZAuthenticatorPrivate::privateOf(channel.proxyAuth);
        if (priv && priv->method != ZAuthenticatorPrivate::NoMethod) {
            const ZByteArray response = priv->authorizationValue(request.methodText(), request.requestTarget(false));
            request.setHeaderField("Proxy-Authorization", response);
            channel.proxyCredentialsSent = true;
        }
    }
}
