// Authentication challenges from an untrusted server, and the answers built from them.
//
// Input: one byte of flags, then the data. Bit 0: read the data as an NTLM challenge
// message, else as challenge headers. Bit 1: proxy headers. Headers: the user name up to
// a NUL, then headers, each a selector byte (bit 0: proxy name, bit 1: upper case) and a
// value up to a NUL. A Digest answer must read back to the values it was built from;
// an NTLM answer exists exactly when the message is valid and every buffer it names lies
// inside it.

#include "fuzz_common.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zhash.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_ntlm_p.h"
#include "network/kernel/zauthenticator_p.h"

#include <cstdint>
#include <cstring>

namespace {

typedef ZAuthenticatorPrivate P;

void fixedRandom(unsigned char *buffer, size_t size) { std::memset(buffer, 0x5a, size); }
zint64 fixedClock() { return 1600000000; }

zuint32 le32(const ZByteArray &m, int at)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(m.constData()) + at;
    return zuint32(p[0]) | zuint32(p[1]) << 8 | zuint32(p[2]) << 16 | zuint32(p[3]) << 24;
}

void checkNtlm(const ZByteArray &message)
{
    ZAuthenticator auth;
    auth.setUser(ZString::fromLatin1("DOM\\user"));
    auth.setPassword(ZString::fromLatin1("pw"));
    P *d = P::privateOf(auth);
    d->method = P::NtlmMethod;
    d->splitUserName();

    ZNtlmPhase2Block challenge;
    const bool valid = zParseNtlmChallenge(message, challenge);
    const ZByteArray answer = zBuildNtlmAuthenticate(d, message);
    if (!valid) {
        FUZZ_CHECK(answer.isEmpty());
        return;
    }
    if (answer.isEmpty()) {
        // Only a response too long for its 16-bit length field is refused.
        FUZZ_CHECK(16 + 28 + challenge.targetInfoBuff.size() + 4 > 0xFFFF);
        return;
    }
    FUZZ_CHECK(answer.size() >= ZNtlmPhase3BlockBase::Size);
    FUZZ_CHECK(std::memcmp(answer.constData(), "NTLMSSP\0\3\0\0\0", 12) == 0);
    for (int field = 12; field < 60; field += 8) {
        const zuint32 len = le32(answer, field) & 0xFFFF;
        FUZZ_CHECK(len == le32(answer, field) >> 16);
        FUZZ_CHECK(len == 0 || le32(answer, field + 4) + len <= zuint32(answer.size()));
    }
    FUZZ_CHECK(int(le32(answer, 20) & 0xFFFF) == 16 + 28 + challenge.targetInfoBuff.size() + 4);

    d->challenge = message.toBase64();
    ZByteArray expected = "NTLM ";
    expected += answer.toBase64();
    FUZZ_CHECK(d->authorizationValue("GET", "/") == expected);
    FUZZ_CHECK(d->phase == P::Finished);
}

void checkHeaders(FuzzInput &in, bool isProxy)
{
    ZAuthenticator auth;
    auth.setUser(ZString::fromLatin1(in.untilNul()));
    auth.setPassword(ZString::fromLatin1("pw"));
    P *d = P::privateOf(auth);

    ZList<ZPair<ZByteArray, ZByteArray>> headers;
    while (in.remaining()) {
        const uint8_t selector = in.byte();
        ZByteArray name = (selector & 1) ? "Proxy-Authenticate" : "WWW-Authenticate";
        if (selector & 2)
            name = name.toUpper();
        headers.append(ZPair<ZByteArray, ZByteArray>(name, in.untilNul()));
    }
    d->parseChallengeHeaders(headers, isProxy);

    FUZZ_CHECK(d->phase >= P::Initial && d->phase <= P::Unsupported);
    if (d->method == P::NoMethod) {
        FUZZ_CHECK(d->phase == P::Unsupported);
        FUZZ_CHECK(d->challenge.isEmpty());
        FUZZ_CHECK(d->realm.isEmpty());
    }
    if (d->method == P::BasicMethod || d->method == P::DigestMethod)
        FUZZ_CHECK(auth.option(ZString::fromLatin1("realm")).toString() == d->realm);

    const ZHash<ZByteArray, ZByteArray> offered = parseChallengeParameters(d->challenge);
    const ZByteArray path = "/a\"b\\c";
    const ZByteArray value = d->authorizationValue("GET", path);
    FUZZ_CHECK(d->phase == P::Finished || d->phase == P::AwaitingChallenge);
    switch (d->method) {
    case P::NoMethod:
        FUZZ_CHECK(value.isEmpty());
        break;
    case P::BasicMethod:
        FUZZ_CHECK(value.startsWith("Basic "));
        break;
    case P::NtlmMethod:
        FUZZ_CHECK(value.startsWith("NTLM "));
        break;
    case P::DigestMethod: {
        FUZZ_CHECK(value.startsWith("Digest "));
        const ZByteArray algorithm = offered.value("algorithm").toLower();
        FUZZ_CHECK(algorithm.isEmpty() || algorithm == "md5" || algorithm == "md5-sess");
        // Whatever the server sent, the answer carries exactly our parameters.
        const ZHash<ZByteArray, ZByteArray> echoed = parseChallengeParameters(value.mid(7));
        FUZZ_CHECK(echoed.value("username") == d->user.toLatin1());
        FUZZ_CHECK(echoed.value("realm") == d->realm.toLatin1());
        FUZZ_CHECK(echoed.value("nonce") == offered.value("nonce"));
        FUZZ_CHECK(echoed.value("opaque") == offered.value("opaque"));
        FUZZ_CHECK(echoed.value("uri") == path);
        FUZZ_CHECK(echoed.value("response").size() == 32);
        FUZZ_CHECK(echoed.value("qop") == offered.value("qop"));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    zo_setAuthenticatorTestHooks(fixedRandom, fixedClock);
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    if (flags & 1)
        checkNtlm(in.rest());
    else
        checkHeaders(in, flags & 2);
    return 0;
}
