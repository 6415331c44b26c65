#include "nfc/znearfieldtagtype2_p.h"
#include "nfc/znearfieldtagtype3_p.h"
#include "nfc/znearfieldtagtype4_p.h"

#include "shared/messagecapture.h"
#include "../ndef/bytes.h"
#include "../shared/nfcfixture.h"
#include "../shared/tagemulators.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RequestId = ZNearFieldTarget::RequestId;

ZByteArray sectorImage(int sector)
{
    ZByteArray image(1024, char(0));
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i + sector * 3) & 0xFF);
    image[12] = char(0xE1);
    image[13] = char(0x10 + sector); // version, so a read shows the sector it came from
    image[14] = char(0x06);
    return image;
}

// With a cap, waits are cut short (for answers that never come); the asked time-out is kept.
class QuickType2 : public NfcEmu::Type2Tag
{
public:
    using NfcEmu::Type2Tag::Type2Tag;
    bool waitForRequestCompleted(const RequestId &id, int msecs) override
    {
        askedTimeouts.push_back(msecs);
        return NfcEmu::Type2Tag::waitForRequestCompleted(id, cap < 0 ? msecs : zMin(msecs, cap));
    }
    std::vector<int> askedTimeouts;
    int cap = -1;
};

} // namespace

class TagType2 : public NfcTest
{
protected:
    // The decoded answer once the request completes; an invalid variant if it never does.
    ZVariant result(ZNearFieldTarget &tag, const RequestId &id)
    {
        EXPECT_TRUE(tag.waitForRequestCompleted(id, ZoTest::LongWaitMs));
        return tag.requestResponse(id);
    }
};

TEST_F(TagType2, ReadsAndWritesBlocks)
{
    NfcEmu::Type2Tag tag({sectorImage(0)});
    EXPECT_EQ(tag.type(), ZNearFieldTarget::NfcTagType2);

    const RequestId read = tag.readBlock(2);
    EXPECT_EQ(hex(tag.sentFrames.last()), "30 02");
    EXPECT_EQ(result(tag, read).toByteArray(), sectorImage(0).mid(8, 16)); // as received
    // A read rolls over at the end of the sector.
    EXPECT_EQ(result(tag, tag.readBlock(255)).toByteArray(), joined({sectorImage(0).mid(1020, 4), sectorImage(0).left(12)}));

    const RequestId write = tag.writeBlock(4, "WXYZ");
    EXPECT_EQ(hex(tag.sentFrames.last()), "A2 04 57 58 59 5A");
    const ZVariant ok = result(tag, write);
    EXPECT_EQ(ok.userType(), int(ZVariant::Bool));
    EXPECT_TRUE(ok.toBool());
    EXPECT_EQ(tag.sectors[0].mid(16, 4), ZByteArray("WXYZ"));

    tag.lockedBlocks.insert(5);
    const ZVariant refused = result(tag, tag.writeBlock(5, "abcd"));
    EXPECT_EQ(refused.userType(), int(ZVariant::Bool));
    EXPECT_FALSE(refused.toBool());

    const int sent = tag.commandsSent;
    for (const char *bad : {"", "abc", "abcde"})
        EXPECT_FALSE(tag.writeBlock(4, bad).isValid());
    EXPECT_EQ(tag.commandsSent, sent);
}

TEST_F(TagType2, SelectsSectors)
{
    QuickType2 tag({sectorImage(0), sectorImage(1)});
    EXPECT_EQ(tag.version(), 0x10);
    EXPECT_EQ(tag.memorySize(), 48);
    EXPECT_EQ(tag.commandsSent, 2); // no selection while in sector 0

    // Packet 1 acknowledged, silence after packet 2: true once the timer has run.
    const RequestId select = tag.selectSector(1);
    EXPECT_EQ(hex(tag.sentFrames.last()), "C2 FF");
    const ZVariant selected = result(tag, select);
    EXPECT_EQ(selected.userType(), int(ZVariant::Bool));
    EXPECT_TRUE(selected.toBool());
    EXPECT_EQ(hex(tag.sentFrames.last()), "01 00 00 00");
    EXPECT_EQ(tag.current, 1);
    EXPECT_EQ(result(tag, tag.readBlock(3)).toByteArray(), sectorImage(1).mid(12, 16));

    // Back in sector 1, version() selects sector 0 first.
    const int before = tag.commandsSent;
    EXPECT_EQ(tag.version(), 0x10);
    EXPECT_EQ(tag.commandsSent, before + 3);
    EXPECT_EQ(tag.current, 0);

    struct Case {
        const char *name;
        bool refusePacket1;
        int sector;
    };
    const Case refusals[] = {
        {"packet 1 not acknowledged", true, 1},
        {"packet 2 answered: no such sector", false, 7},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        tag.refuseSelect = c.refusePacket1;
        const ZVariant r = result(tag, tag.selectSector(zuint8(c.sector)));
        EXPECT_EQ(r.userType(), int(ZVariant::Bool));
        EXPECT_FALSE(r.toBool());
        EXPECT_EQ(tag.current, 0);
        EXPECT_EQ(tag.version(), 0x10); // still believed in sector 0: no selection
    }
    tag.refuseSelect = false;

    // Unanswered reads give 0 after the 5000 ms the queries ask for.
    tag.cap = 20;
    tag.faults.dropAnswers = 2;
    tag.askedTimeouts.clear();
    EXPECT_EQ(tag.version(), 0);
    EXPECT_EQ(tag.memorySize(), 0);
    EXPECT_EQ(tag.askedTimeouts, std::vector<int>({5000, 5000}));
}

TEST_F(TagType2, NdefIsNotImplemented)
{
    NfcEmu::Type2Tag tag({sectorImage(0)});
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(tag.hasNdefMessage());
    EXPECT_FALSE(tag.hasNdefMessage());
    ASSERT_EQ(warnings.seen.size(), 2u);
    EXPECT_NE(warnings.last().find("hasNdefMessage"), std::string::npos);
    EXPECT_NE(warnings.last().find("is unimplemeted"), std::string::npos);
    EXPECT_FALSE(tag.readNdefMessages().isValid());
    EXPECT_FALSE(tag.writeNdefMessages({ZNdefMessage()}).isValid());
    EXPECT_EQ(tag.commandsSent, 0);
}

namespace {
class Type3 : public ZNearFieldTagType3
{
public:
    ZByteArray uid() const override { return "\x01"; }
    AccessMethods accessMethods() const override { return UnknownAccess; }
};
class Type4 : public ZNearFieldTagType4
{
public:
    ZByteArray uid() const override { return "\x01"; }
    AccessMethods accessMethods() const override { return UnknownAccess; }
};
} // namespace

TEST_F(TagType2, Types3And4HaveOnlyEmptyAnswers)
{
    Type3 t3;
    Type4 t4;
    EXPECT_EQ(t3.type(), ZNearFieldTarget::NfcTagType3);
    EXPECT_EQ(t4.type(), ZNearFieldTarget::NfcTagType4);
    EXPECT_EQ(zobject_cast<ZNearFieldTagType1 *>(&t3), nullptr);
    EXPECT_EQ(zobject_cast<ZNearFieldTagType1 *>(&t4), nullptr);
    EXPECT_STREQ(t3.metaObject()->className(), "ZNearFieldTagType3");
    EXPECT_STREQ(t4.metaObject()->className(), "ZNearFieldTagType4");
    EXPECT_EQ(t3.systemCode(), 0);
    EXPECT_TRUE(t3.services().isEmpty());
    EXPECT_EQ(t3.serviceMemorySize(0x0009), 0);
    EXPECT_EQ(t4.version(), 0);
    ZMap<zuint16, ZList<zuint16>> blocks;
    blocks.insert(0x000B, {0, 1});
    const RequestId ids[] = {
        t3.readService(0x000B), t3.writeService(0x0009, "data"), t3.check(blocks), t3.update(blocks, "x"),
        t4.selectByName("\xD2\x76\x00\x00\x85\x01\x01"), t4.selectByFileId(0xE103), t4.readBinary(15, 0),
        t4.updateBinary("ab", 2),
    };
    for (const RequestId &id : ids)
        EXPECT_FALSE(id.isValid());

    // The NDEF operations are the base's: nothing to read or write, and no tag-type access.
    EXPECT_FALSE(t3.hasNdefMessage());
    EXPECT_FALSE(t4.readNdefMessages().isValid());
}
