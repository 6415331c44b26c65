#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_ntlm_p.h"
#include "network/kernel/zauthenticator_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zcryptographichash.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <initializer_list>

#include <sys/random.h>

namespace {

std::atomic<ZAuthenticatorRandomHook> g_randomHook(nullptr);
std::atomic<ZAuthenticatorClockHook> g_clockHook(nullptr);

// Digest values travel inside double quotes: a quote or backslash of the user name, realm,
// nonce or path must not end the value or start a parameter of its own.
ZByteArray quoted(const ZByteArray &value)
{
    ZByteArray out;
    out.reserve(value.size() + 2);
    out += '"';
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

ZByteArray trimmedPiece(const ZByteArray &piece)
{
    int from = 0;
    int to = piece.size();
    while (from < to && isSpace(piece.at(from)))
        ++from;
    while (to > from && isSpace(piece.at(to - 1)))
        --to;
    return piece.mid(from, to - from);
}

ZHash<ZByteArray, ZByteArray> parseParameters(const ZByteArray &challenge, bool filterQop)
{
    ZHash<ZByteArray, ZByteArray> options;
    const char *const p = challenge.constData();
    const int end = challenge.size();
    int i = 0;
    while (i < end) {
        while (i < end && (p[i] == ' ' || p[i] == '\n' || p[i] == '\r'))
            ++i;
        const int keyStart = i;
        while (i < end && p[i] != '=')
            ++i;
        const ZByteArray key(p + keyStart, i - keyStart);
        if (++i >= end)
            break;
        const bool isQuoted = p[i] == '"';
        if (isQuoted && ++i >= end)
            break;
        ZByteArray value;
        while (i < end) {
            if (p[i] == '\\' && i + 1 < end) {
                value += p[i + 1];
                i += 2;
                continue;
            }
            if (isQuoted ? p[i] == '"' : p[i] == ',')
                break;
            value += p[i++];
        }
        while (i < end && p[i] != ',')
            ++i;
        if (i < end)
            ++i;
        options.insert(key, value.isEmpty() ? ZByteArray() : value);
    }

    if (!filterQop)
        return options;
    const ZByteArray qop = options.value("qop");
    if (!qop.isEmpty()) {
        bool hasAuth = false;
        for (const ZByteArray &piece : qop.split(','))
            hasAuth = hasAuth || trimmedPiece(piece) == "auth";
        if (!hasAuth)
            return ZHash<ZByteArray, ZByteArray>();
        options.insert("qop", "auth");
    }
    return options;
}

// Only MD5 and MD5-sess are computed; absent means MD5.
bool digestAlgorithmSupported(const ZByteArray &challenge)
{
    const ZByteArray algorithm = parseParameters(challenge, false).value("algorithm").toLower();
    return algorithm.isEmpty() || algorithm == "md5" || algorithm == "md5-sess";
}

ZByteArray joined(std::initializer_list<ZByteArray> parts)
{
    ZByteArray out;
    for (const ZByteArray &part : parts)
        out += part;
    return out;
}

} // namespace

void zo_setAuthenticatorTestHooks(ZAuthenticatorRandomHook random, ZAuthenticatorClockHook clock)
{
    g_randomHook.store(random);
    g_clockHook.store(clock);
}

void zo_authenticatorRandomBytes(unsigned char *buffer, size_t size)
{
    if (ZAuthenticatorRandomHook hook = g_randomHook.load()) {
        hook(buffer, size);
        return;
    }
    while (size > 0) {
        const ssize_t n = getrandom(buffer, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        buffer += n;
        size -= size_t(n);
    }
    if (size == 0)
        return;
    // Kernels without getrandom still have the device.
    if (FILE *f = std::fopen("/dev/urandom", "rb")) {
        const size_t n = std::fread(buffer, 1, size, f);
        std::fclose(f);
        if (n == size)
            return;
    }
    zFatal("ZAuthenticator: no source of random bytes");
}

zint64 zo_authenticatorSecondsSinceEpoch()
{
    if (ZAuthenticatorClockHook hook = g_clockHook.load())
        return hook();
    return ZDateTime::currentMSecsSinceEpoch() / 1000;
}

ZHash<ZByteArray, ZByteArray> parseChallengeParameters(const ZByteArray &challenge)
{
    return parseParameters(challenge, true);
}

ZByteArray digestResponseHash(const ZByteArray &algorithm, const ZByteArray &userName,
                              const ZByteArray &realm, const ZByteArray &password,
                              const ZByteArray &nonce, const ZByteArray &nonceCount,
                              const ZByteArray &cNonce, const ZByteArray &qop,
                              const ZByteArray &method, const ZByteArray &digestUri)
{
    ZCryptographicHash hash(ZCryptographicHash::AlgorithmMd5);
    hash.addData(userName);
    hash.addData(":", 1);
    hash.addData(realm);
    hash.addData(":", 1);
    hash.addData(password);
    ZByteArray ha1 = hash.result();
    if (algorithm.toLower() == "md5-sess") {
        hash.reset();
        // Keyed by the hexadecimal HA1, as the standard's correction has it.
        hash.addData(ha1.toHex());
        hash.addData(":", 1);
        hash.addData(nonce);
        hash.addData(":", 1);
        hash.addData(cNonce);
        ha1 = hash.result();
    }

    hash.reset();
    hash.addData(method);
    hash.addData(":", 1);
    hash.addData(digestUri);
    const ZByteArray ha2 = hash.result().toHex();

    hash.reset();
    hash.addData(ha1.toHex());
    hash.addData(":", 1);
    hash.addData(nonce);
    hash.addData(":", 1);
    if (!qop.isEmpty()) {
        hash.addData(nonceCount);
        hash.addData(":", 1);
        hash.addData(cNonce);
        hash.addData(":", 1);
        hash.addData(qop);
        hash.addData(":", 1);
    }
    hash.addData(ha2);
    return hash.result().toHex();
}

ZAuthenticatorPrivate::ZAuthenticatorPrivate()
    : method(NoMethod), credentialsRejected(false), phase(Initial), nonceCounter(0)
{
    // A client nonce no other record can guess or share.
    unsigned char bytes[16];
    zo_authenticatorRandomBytes(bytes, sizeof bytes);
    cnonce = ZByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes)).toHex();
}

void ZAuthenticatorPrivate::splitUserName()
{
    if (method != NtlmMethod) {
        domainName.clear();
        return;
    }
    const int separator = user.indexOf(ZLatin1Char('\\'));
    realm.clear();
    if (separator >= 0) {
        domainName = user.left(separator);
        accountName = user.mid(separator + 1);
    } else {
        accountName = user;
        domainName.clear();
    }
}

void ZAuthenticatorPrivate::parseChallengeHeaders(const ZList<ZPair<ZByteArray, ZByteArray>> &headers,
                                                  bool isProxy)
{
    const ZByteArray search = isProxy ? "proxy-authenticate" : "www-authenticate";
    method = NoMethod;
    ZByteArray taken;
    for (const ZPair<ZByteArray, ZByteArray> &header : headers) {
        if (header.first.toLower() != search)
            continue;
        const ZByteArray value = header.second.toLower();
        if (method < BasicMethod && value.startsWith("basic")) {
            method = BasicMethod;
            taken = header.second.mid(6);
        } else if (method < NtlmMethod && value.startsWith("ntlm")) {
            method = NtlmMethod;
            taken = header.second.mid(5);
        } else if (method < DigestMethod && value.startsWith("digest")) {
            // A Digest offer with an algorithm we cannot compute is no offer: answering it
            // with MD5 under the server's name would only fail.
            const ZByteArray text = header.second.mid(7);
            if (digestAlgorithmSupported(text)) {
                method = DigestMethod;
                taken = text;
            }
        }
    }

    splitUserName();
    challenge = trimmedPiece(taken);
    const ZHash<ZByteArray, ZByteArray> parameters = parseChallengeParameters(challenge);

    switch (method) {
    case BasicMethod:
        realm = ZString::fromLatin1(parameters.value("realm"));
        options.insert(ZLatin1String("realm"), realm);
        if (user.isEmpty() && password.isEmpty())
            phase = Finished;
        break;
    case NtlmMethod:
        break;
    case DigestMethod:
        realm = ZString::fromLatin1(parameters.value("realm"));
        options.insert(ZLatin1String("realm"), realm);
        if (parameters.value("stale").toLower() == "true")
            phase = Initial;
        if (user.isEmpty() && password.isEmpty())
            phase = Finished;
        break;
    case NoMethod:
        realm.clear();
        challenge = ZByteArray();
        phase = Unsupported;
        break;
    }
}

ZByteArray ZAuthenticatorPrivate::authorizationValue(const ZByteArray &requestMethod, const ZByteArray &path)
{
    ZByteArray methodWord;
    ZByteArray response;
    switch (method) {
    case NoMethod:
        phase = Finished;
        break;
    case BasicMethod:
        methodWord = "Basic ";
        response = joined({ user.toLatin1(), ":", password.toLatin1() }).toBase64();
        phase = Finished;
        break;
    case NtlmMethod:
        methodWord = "NTLM ";
        if (challenge.isEmpty()) {
            response = zBuildNtlmNegotiate().toBase64();
            phase = user.isEmpty() ? Finished : AwaitingChallenge;
        } else {
            response = zBuildNtlmAuthenticate(this, ZByteArray::fromBase64(challenge)).toBase64();
            phase = Finished;
        }
        break;
    case DigestMethod:
        methodWord = "Digest ";
        response = digestCredentials(challenge, requestMethod, path);
        phase = Finished;
        break;
    }
    return joined({ methodWord, response });
}

ZByteArray ZAuthenticatorPrivate::digestCredentials(const ZByteArray &challenge, const ZByteArray &requestMethod,
                                                    const ZByteArray &path)
{
    const ZHash<ZByteArray, ZByteArray> parameters = parseChallengeParameters(challenge);

    ++nonceCounter;
    const ZByteArray nc = ZByteArray::number(nonceCounter, 16).rightJustified(8, '0');

    const ZByteArray nonce = parameters.value("nonce");
    const ZByteArray opaque = parameters.value("opaque");
    const ZByteArray qop = parameters.value("qop");
    const ZByteArray algorithm = parameters.value("algorithm");
    const ZByteArray userBytes = user.toLatin1();
    const ZByteArray realmBytes = realm.toLatin1();

    const ZByteArray response = digestResponseHash(algorithm, userBytes, realmBytes, password.toLatin1(),
                                                   nonce, nc, cnonce, qop, requestMethod, path);

    ZByteArray credentials = joined({ "username=", quoted(userBytes), ", realm=", quoted(realmBytes),
                                      ", nonce=", quoted(nonce), ", uri=", quoted(path) });
    if (!opaque.isEmpty())
        credentials += joined({ ", opaque=", quoted(opaque) });
    credentials += joined({ ", response=\"", response, "\"" });
    if (!algorithm.isEmpty())
        credentials += joined({ ", algorithm=", algorithm });
    if (!qop.isEmpty())
        credentials += joined({ ", qop=", qop, ", nc=", nc, ", cnonce=", quoted(cnonce) });
    return credentials;
}

ZAuthenticator::ZAuthenticator() : d(nullptr)
{
}

ZAuthenticator::~ZAuthenticator()
{
    delete d;
}

ZAuthenticator::ZAuthenticator(const ZAuthenticator &other) : d(nullptr)
{
    if (other.d)
        *this = other;
}

ZAuthenticator &ZAuthenticator::operator=(const ZAuthenticator &other)
{
    if (d == other.d)
        return *this;
    detach();
    if (other.d) {
        d->user = other.d->user;
        d->domainName = other.d->domainName;
        d->workstationName = other.d->workstationName;
        d->accountName = other.d->accountName;
        d->password = other.d->password;
        d->realm = other.d->realm;
        d->method = other.d->method;
        d->options = other.d->options;
    } else if (d->phase == ZAuthenticatorPrivate::Initial) {
        delete d;
        d = nullptr;
    }
    return *this;
}

bool ZAuthenticator::operator==(const ZAuthenticator &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    return d->user == other.d->user && d->password == other.d->password && d->realm == other.d->realm
        && d->method == other.d->method && d->options == other.d->options;
}

ZString ZAuthenticator::user() const
{
    return d ? d->user : ZString();
}

void ZAuthenticator::setUser(const ZString &user)
{
    detach();
    d->user = user;
    d->splitUserName();
}

ZString ZAuthenticator::password() const
{
    return d ? d->password : ZString();
}

void ZAuthenticator::setPassword(const ZString &password)
{
    detach();
    d->password = password;
}

ZString ZAuthenticator::realm() const
{
    return d ? d->realm : ZString();
}

ZVariant ZAuthenticator::option(const ZString &opt) const
{
    return d ? d->options.value(opt) : ZVariant();
}

ZHash<ZString, ZVariant> ZAuthenticator::options() const
{
    return d ? d->options : ZHash<ZString, ZVariant>();
}

void ZAuthenticator::setOption(const ZString &opt, const ZVariant &value)
{
    detach();
    d->options.insert(opt, value);
}

bool ZAuthenticator::isNull() const
{
    return !d;
}

void ZAuthenticator::detach()
{
    if (!d) {
        d = new ZAuthenticatorPrivate;
        return;
    }
    if (d->phase == ZAuthenticatorPrivate::Finished)
        d->phase = ZAuthenticatorPrivate::Initial;
}
