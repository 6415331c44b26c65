#ifndef ZO_TESTS_NFC_NFCFIXTURE_H
#define ZO_TESTS_NFC_NFCFIXTURE_H

// One application object per test, for posted answers and queued signals; and NDEF messages
// of an exact encoded size.

#include "corelib/kernel/zcoreapplication.h"
#include "nfc/zndefmessage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

class NfcTest : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }
    char arg0[16] = "tst_nfc";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

inline ZByteArray joined(std::initializer_list<ZByteArray> parts)
{
    ZByteArray out;
    for (const ZByteArray &p : parts)
        out.append(p);
    return out;
}

// A one-record MIME message whose encoding is exactly size bytes (size >= 6), with payload
// bytes that vary so that a shifted or dropped byte shows.
inline ZNdefMessage messageOfSize(int size)
{
    int typeLength = 3;
    int payload;
    if (size - 6 < 255) {
        payload = size - 6;
    } else if (size >= 264) {
        payload = size - 9;
    } else {
        payload = 254;
        typeLength = size - 257;
    }
    ZNdefRecord record;
    record.setTypeNameFormat(ZNdefRecord::Mime);
    record.setType(ZByteArray("a/").append(ZByteArray(typeLength - 2, 'x')));
    ZByteArray bytes;
    for (int i = 0; i < payload; ++i)
        bytes.append(char((i * 7 + size) & 0xFF));
    record.setPayload(bytes);
    return ZNdefMessage(record);
}

#endif
