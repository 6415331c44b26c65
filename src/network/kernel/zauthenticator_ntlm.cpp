// NTLM over HTTP, version 2 responses only.
//  1. The negotiate message is a fixed 32-byte header without domain or workstation.
//  2. Every buffer the challenge names must lie inside the message; the target name is
//     always read as UTF-16LE.
//  3. The authenticate message lays its payload from offset 64 in the order domain, user,
//     workstation, LM response, NT response, each at an even offset. A field that cannot
//     be described by a 16-bit length makes the message invalid rather than truncated.
//  4. Each message draws a fresh 8-byte client challenge, used by both responses.

#include "network/kernel/zauthenticator_ntlm_p.h"
#include "network/kernel/zauthenticator_p.h"

#include "corelib/tools/zcryptographichash.h"
#include "corelib/tools/zmessageauthenticationcode.h"

#include <cstring>

namespace {

const zuint32 NtlmUnicode = 0x00000001;
const zuint32 NtlmOem = 0x00000002;
const zuint32 NtlmAlwaysSign = 0x00008000;
const zuint32 NtlmExtendedSecurity = 0x00080000;
const zuint32 NtlmAuthenticateBaseFlags = 0x00800201;
// Seconds from 1601-01-01 to 1970-01-01, the two epochs of the Windows and Unix clocks.
const zint64 FileTimeEpochOffset = 11644473600LL;

void put16(unsigned char *at, zuint16 value)
{
    at[0] = zuint8(value);
    at[1] = zuint8(value >> 8);
}

void put32(unsigned char *at, zuint32 value)
{
    put16(at, zuint16(value));
    put16(at + 2, zuint16(value >> 16));
}

void putBuffer(unsigned char *at, const ZNtlmBuffer &buffer)
{
    put16(at, buffer.len);
    put16(at + 2, buffer.maxLen);
    put32(at + 4, buffer.offset);
}

zuint16 get16(const unsigned char *at)
{
    return zuint16(at[0] | (at[1] << 8));
}

zuint32 get32(const unsigned char *at)
{
    return zuint32(get16(at)) | (zuint32(get16(at + 2)) << 16);
}

ZNtlmBuffer getBuffer(const unsigned char *at)
{
    ZNtlmBuffer buffer;
    buffer.len = get16(at);
    buffer.maxLen = get16(at + 2);
    buffer.offset = get32(at + 4);
    return buffer;
}

ZByteArray zToUtf16Le(const ZString &text)
{
    ZByteArray bytes(text.size() * 2, '\0');
    unsigned char *out = reinterpret_cast<unsigned char *>(bytes.data());
    const ushort *units = text.utf16();
    for (int i = 0; i < text.size(); ++i)
        put16(out + 2 * i, units[i]);
    return bytes;
}

ZString zFromUtf16Le(const unsigned char *bytes, int size)
{
    ZString text(size / 2, ZChar(ushort(0)));
    ZChar *units = text.data();
    for (int i = 0; i < size / 2; ++i)
        units[i] = ZChar(get16(bytes + 2 * i));
    return text;
}

// Places data at the next even offset; false when its length does not fit the field.
bool zEncodeNtlmBuffer(ZNtlmBuffer &buffer, zuint32 &offset, const ZByteArray &data)
{
    if (data.size() > 0xFFFF)
        return false;
    offset = (offset + 1) & ~zuint32(1);
    buffer.len = buffer.maxLen = zuint16(data.size());
    buffer.offset = offset;
    offset += buffer.len;
    return true;
}

ZByteArray encodedString(const ZString &text, bool unicode)
{
    return unicode ? zToUtf16Le(text) : text.toLatin1();
}

bool zEncodeNtlmString(ZNtlmBuffer &buffer, zuint32 &offset, const ZString &text, bool unicode)
{
    return zEncodeNtlmBuffer(buffer, offset, encodedString(text, unicode));
}

ZByteArray zNtlmClientChallenge()
{
    unsigned char bytes[8];
    zo_authenticatorRandomBytes(bytes, sizeof bytes);
    return ZByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes));
}

ZByteArray joined(const ZByteArray &a, const ZByteArray &b)
{
    ZByteArray out = a;
    out += b;
    return out;
}

ZByteArray challengeBytes(const ZNtlmPhase2Block &challenge)
{
    return ZByteArray(reinterpret_cast<const char *>(challenge.challenge), 8);
}

ZByteArray zLmV2Response(const ZByteArray &v2Hash, const ZNtlmPhase2Block &challenge,
                         const ZByteArray &clientChallenge)
{
    return joined(zEncodeHmacMd5(v2Hash, joined(challengeBytes(challenge), clientChallenge)), clientChallenge);
}

ZByteArray zNtlmV2Response(const ZByteArray &v2Hash, const ZNtlmPhase2Block &challenge,
                           const ZByteArray &clientChallenge)
{
    ZByteArray timestamp;
    if (!challenge.targetInfoBuff.isEmpty())
        timestamp = zServerTimestamp(challenge.targetInfoBuff);
    if (timestamp.isEmpty()) {
        const zuint64 ticks = zuint64(zo_authenticatorSecondsSinceEpoch() + FileTimeEpochOffset) * 10000000u;
        timestamp.resize(8);
        unsigned char *at = reinterpret_cast<unsigned char *>(timestamp.data());
        put32(at, zuint32(ticks));
        put32(at + 4, zuint32(ticks >> 32));
    }

    ZByteArray blob(28, '\0');
    blob[0] = 1;
    blob[1] = 1;
    std::memcpy(blob.data() + 8, timestamp.constData(), 8);
    std::memcpy(blob.data() + 16, clientChallenge.constData(), 8);
    blob += challenge.targetInfoBuff;
    blob += ZByteArray(4, '\0');

    return joined(zEncodeHmacMd5(v2Hash, joined(challengeBytes(challenge), blob)), blob);
}

} // namespace

ZByteArray zEncodeHmacMd5(const ZByteArray &key, const ZByteArray &message)
{
    Z_ASSERT_X(!key.isEmpty(), "zEncodeHmacMd5", "Empty key check");
    Z_ASSERT_X(!message.isEmpty(), "zEncodeHmacMd5", "Empty message check");
    return ZMessageAuthenticationCode::hash(message, key, ZCryptographicHash::AlgorithmMd5);
}

ZByteArray zNtlmV2Hash(const ZString &account, const ZString &domain, const ZString &password)
{
    const ZByteArray key = ZCryptographicHash::hash(zToUtf16Le(password), ZCryptographicHash::AlgorithmMd4);
    // An empty account with an empty domain is a valid (if useless) input from the server's
    // side: hash it rather than trip the message check.
    return ZMessageAuthenticationCode::hash(joined(zToUtf16Le(account.toUpper()), zToUtf16Le(domain)), key,
                                           ZCryptographicHash::AlgorithmMd5);
}

ZByteArray zServerTimestamp(const ZByteArray &targetInfo)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(targetInfo.constData());
    const zint64 size = targetInfo.size();
    zint64 pos = 0;
    while (pos + 4 <= size) {
        const zuint16 id = get16(bytes + pos);
        const zuint16 len = get16(bytes + pos + 2);
        pos += 4;
        if (id == 0)
            break;
        // Only a value of the timestamp's own width fills its 8 bytes.
        if (id == 7 && len == 8) {
            if (pos + 8 > size)
                break;
            return targetInfo.mid(int(pos), 8);
        }
        pos += len;
    }
    return ZByteArray();
}

ZByteArray zBuildNtlmNegotiate()
{
    const ZNtlmPhase1Block block;
    ZByteArray message(ZNtlmPhase1BlockBase::Size, '\0');
    unsigned char *at = reinterpret_cast<unsigned char *>(message.data());
    std::memcpy(at, block.magic, 8);
    put32(at + 8, block.type);
    put32(at + 12, block.flags);
    putBuffer(at + 16, block.domain);
    putBuffer(at + 24, block.workstation);
    return message;
}

bool zParseNtlmChallenge(const ZByteArray &message, ZNtlmPhase2Block &challenge)
{
    if (message.size() < ZNtlmPhase2BlockBase::Size)
        return false;
    const unsigned char *at = reinterpret_cast<const unsigned char *>(message.constData());
    std::memcpy(challenge.magic, at, 8);
    if (std::memcmp(challenge.magic, "NTLMSSP\0", 8) != 0)
        return false;
    challenge.type = get32(at + 8);
    if (challenge.type != 2)
        return false;
    challenge.targetName = getBuffer(at + 12);
    challenge.flags = get32(at + 20);
    std::memcpy(challenge.challenge, at + 24, 8);
    challenge.context[0] = get32(at + 32);
    challenge.context[1] = get32(at + 36);
    challenge.targetInfo = getBuffer(at + 40);

    const zint64 size = message.size();
    if (challenge.targetName.len) {
        if (zint64(challenge.targetName.offset) + challenge.targetName.len > size)
            return false;
        challenge.targetNameStr = zFromUtf16Le(at + challenge.targetName.offset, challenge.targetName.len);
    }
    if (challenge.targetInfo.len) {
        if (zint64(challenge.targetInfo.offset) + challenge.targetInfo.len > size)
            return false;
        challenge.targetInfoBuff = message.mid(int(challenge.targetInfo.offset), challenge.targetInfo.len);
    }
    return true;
}

ZByteArray zBuildNtlmAuthenticate(ZAuthenticatorPrivate *record, const ZByteArray &challengeMessage)
{
    ZNtlmPhase2Block challenge;
    if (!zParseNtlmChallenge(challengeMessage, challenge))
        return ZByteArray();

    ZNtlmPhase3Block block;
    block.flags = NtlmAuthenticateBaseFlags;
    block.flags |= challenge.flags & (NtlmExtendedSecurity | NtlmAlwaysSign);
    const bool unicode = challenge.flags & NtlmUnicode;
    if (!unicode)
        block.flags |= NtlmOem;

    if (record->domainName.isEmpty() && !record->accountName.contains(ZLatin1Char('@')))
        block.domainStr = challenge.targetNameStr;
    else
        block.domainStr = record->domainName;
    block.userStr = record->accountName;
    block.workstationStr = record->workstationName;

    zuint32 offset = ZNtlmPhase3BlockBase::Size;
    if (!zEncodeNtlmString(block.domain, offset, block.domainStr, unicode)
        || !zEncodeNtlmString(block.user, offset, block.userStr, unicode)
        || !zEncodeNtlmString(block.workstation, offset, block.workstationStr, unicode)) {
        return ZByteArray();
    }

    block.v2Hash = zNtlmV2Hash(block.userStr, block.domainStr, record->password);
    const ZByteArray clientChallenge = zNtlmClientChallenge();
    if (challenge.targetInfoBuff.isEmpty())
        block.lmResponseBuf = zLmV2Response(block.v2Hash, challenge, clientChallenge);
    block.ntlmResponseBuf = zNtlmV2Response(block.v2Hash, challenge, clientChallenge);
    if (!zEncodeNtlmBuffer(block.lmResponse, offset, block.lmResponseBuf)
        || !zEncodeNtlmBuffer(block.ntlmResponse, offset, block.ntlmResponseBuf)) {
        return ZByteArray();
    }

    unsigned char header[ZNtlmPhase3BlockBase::Size];
    std::memcpy(header, block.magic, 8);
    put32(header + 8, block.type);
    putBuffer(header + 12, block.lmResponse);
    putBuffer(header + 20, block.ntlmResponse);
    putBuffer(header + 28, block.domain);
    putBuffer(header + 36, block.user);
    putBuffer(header + 44, block.workstation);
    putBuffer(header + 52, block.sessionKey);
    put32(header + 60, block.flags);

    ZByteArray message(reinterpret_cast<const char *>(header), int(sizeof header));
    message.reserve(int(offset));
    const struct { const ZNtlmBuffer &buffer; ZByteArray bytes; } payload[] = {
        { block.domain, encodedString(block.domainStr, unicode) },
        { block.user, encodedString(block.userStr, unicode) },
        { block.workstation, encodedString(block.workstationStr, unicode) },
        { block.lmResponse, block.lmResponseBuf },
        { block.ntlmResponse, block.ntlmResponseBuf },
    };
    // Fields follow one another; a gap left by the even offsets (OEM strings only) is zero.
    for (const auto &field : payload) {
        if (!field.buffer.len)
            continue;
        message += ZByteArray(int(field.buffer.offset) - message.size(), '\0');
        message += field.bytes;
    }
    return message;
}
