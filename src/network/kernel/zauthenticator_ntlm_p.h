#ifndef ZAUTHENTICATOR_NTLM_P_H
#define ZAUTHENTICATOR_NTLM_P_H

// The NTLM messages exchanged over HTTP: negotiate (type 1) and authenticate (type 3) are
// built, the server's challenge (type 2) is read. Integers on the wire are little-endian;
// the records below hold the fields, never the wire bytes.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "network/kernel/znetworkglobal.h"

class ZAuthenticatorPrivate;

struct ZNtlmBuffer
{
    zuint16 len = 0;
    zuint16 maxLen = 0;
    zuint32 offset = 0;
};

struct ZNtlmPhase1BlockBase
{
    char magic[8] = { 'N', 'T', 'L', 'M', 'S', 'S', 'P', '\0' };
    zuint32 type = 1;
    zuint32 flags = 0x00088205;
    ZNtlmBuffer domain;
    ZNtlmBuffer workstation;
    enum { Size = 32 };
};

struct ZNtlmPhase1Block : ZNtlmPhase1BlockBase
{
    ZString domainStr;
    ZString workstationStr;
};

struct ZNtlmPhase2BlockBase
{
    char magic[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    zuint32 type = 0xFFFFFFFFu;
    ZNtlmBuffer targetName;
    zuint32 flags = 0;
    unsigned char challenge[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    zuint32 context[2] = { 0, 0 };
    ZNtlmBuffer targetInfo;
    enum { Size = 48 };
};

struct ZNtlmPhase2Block : ZNtlmPhase2BlockBase
{
    ZString targetNameStr;
    ZByteArray targetInfoBuff;
};

struct ZNtlmPhase3BlockBase
{
    char magic[8] = { 'N', 'T', 'L', 'M', 'S', 'S', 'P', '\0' };
    zuint32 type = 3;
    ZNtlmBuffer lmResponse;
    ZNtlmBuffer ntlmResponse;
    ZNtlmBuffer domain;
    ZNtlmBuffer user;
    ZNtlmBuffer workstation;
    ZNtlmBuffer sessionKey;
    zuint32 flags = 0;
    enum { Size = 64 };
};

struct ZNtlmPhase3Block : ZNtlmPhase3BlockBase
{
    ZByteArray lmResponseBuf;
    ZByteArray ntlmResponseBuf;
    ZString domainStr;
    ZString userStr;
    ZString workstationStr;
    ZByteArray v2Hash;
};

Z_NETWORK_EXPORT ZByteArray zBuildNtlmNegotiate();
// Empty when the challenge message is invalid. Each call draws a fresh client challenge.
Z_NETWORK_EXPORT ZByteArray zBuildNtlmAuthenticate(ZAuthenticatorPrivate *record,
                                                   const ZByteArray &challengeMessage);
// False for a message shorter than the header, with another signature or type, or with a
// buffer that reaches past its end.
Z_NETWORK_EXPORT bool zParseNtlmChallenge(const ZByteArray &message, ZNtlmPhase2Block &challenge);
// HMAC-MD5 (16 bytes); key and message must not be empty.
Z_NETWORK_EXPORT ZByteArray zEncodeHmacMd5(const ZByteArray &key, const ZByteArray &message);
// NTOWFv2: HMAC-MD5 under MD4 of the password over the upper-cased account and the domain.
Z_NETWORK_EXPORT ZByteArray zNtlmV2Hash(const ZString &account, const ZString &domain,
                                        const ZString &password);
// The 8 value bytes of the timestamp pair of target information; empty when there is no
// pair of that length inside the bytes.
Z_NETWORK_EXPORT ZByteArray zServerTimestamp(const ZByteArray &targetInfo);

#endif // ZAUTHENTICATOR_NTLM_P_H
