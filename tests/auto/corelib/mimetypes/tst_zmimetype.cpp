// The MIME type record and its handle: sharing without detaching, equality, validity.

#include "corelib/mimetypes/zmimetype.h"
#include "corelib/mimetypes/zmimetype_p.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

ZMimeTypePrivate record(const char *name)
{
    ZMimeTypePrivate d;
    d.name = ZString(name);
    d.localeComments.insert(ZString("de"), ZString("Bild"));
    d.genericIconName = ZString("image-x-generic");
    d.iconName = ZString("image-png");
    d.addGlobPattern(ZString("*.png"));
    d.loaded = true;
    return d;
}

// Test access to the shared record behind a handle.
struct Handle : ZMimeType
{
    explicit Handle(const ZMimeType &t) : ZMimeType(t) {}
    ZMimeTypePrivate *record() const { return d.data(); }
};

} // namespace

TEST(ZMimeType, DefaultIsInvalid)
{
    const ZMimeType t;
    EXPECT_FALSE(t.isValid());
    EXPECT_TRUE(t.name().isEmpty());
    EXPECT_TRUE(t == ZMimeType());   // equal names
}

TEST(ZMimeType, RecordCopyIsUnsharedWithSameFields)
{
    const ZMimeTypePrivate source = record("image/png");
    const ZMimeTypePrivate copy(source);
    EXPECT_EQ(copy.ref.load(), 0);
    EXPECT_EQ(copy.name.toStdString(), "image/png");
    EXPECT_EQ(copy.localeComments.value(ZString("de")).toStdString(), "Bild");
    EXPECT_EQ(copy.genericIconName.toStdString(), "image-x-generic");
    EXPECT_EQ(copy.iconName.toStdString(), "image-png");
    ASSERT_EQ(copy.globPatterns.size(), 1);
    EXPECT_EQ(copy.globPatterns.at(0).toStdString(), "*.png");
    EXPECT_TRUE(copy.loaded);

    // The handle copies the record: later changes to the source do not reach it.
    ZMimeTypePrivate parserRecord = record("image/png");
    const ZMimeType t(parserRecord);
    parserRecord.clear();
    EXPECT_EQ(t.name().toStdString(), "image/png");
    EXPECT_EQ(Handle(t).record()->ref.load(), 2);   // t and the Handle
    const ZMimeTypePrivate fromType(t);
    EXPECT_EQ(fromType.iconName.toStdString(), "image-png");
    EXPECT_EQ(fromType.ref.load(), 0);
}

TEST(ZMimeType, ClearEmptiesEverything)
{
    ZMimeTypePrivate d = record("image/png");
    d.clear();
    EXPECT_TRUE(d.name.isEmpty());
    EXPECT_TRUE(d.localeComments.isEmpty());
    EXPECT_TRUE(d.genericIconName.isEmpty());
    EXPECT_TRUE(d.iconName.isEmpty());
    EXPECT_TRUE(d.globPatterns.isEmpty());
    EXPECT_FALSE(d.loaded);
}

TEST(ZMimeType, CopiesShareOneRecordAndNeverDetach)
{
    const ZMimeType a(record("text/plain"));
    ZMimeType b(a);
    ZMimeType c;
    c = b;
    ASSERT_EQ(Handle(a).record(), Handle(c).record());
    // A write through one handle (as a provider completes a record) shows in every copy.
    Handle(b).record()->iconName = ZString("changed");
    EXPECT_EQ(Handle(c).record()->iconName.toStdString(), "changed");
    const ZMimeType &same = c;
    c = same;   // self-assignment keeps the record alive
    EXPECT_EQ(c.name().toStdString(), "text/plain");
}

TEST(ZMimeType, RecordLivesAsLongAsAHandle)
{
    ZMimeType *first = new ZMimeType(record("text/plain"));
    const ZMimeType second(*first);
    delete first;
    // Under the address sanitizer a freed record would be reported here.
    EXPECT_EQ(second.name().toStdString(), "text/plain");
    EXPECT_EQ(Handle(second).record()->ref.load(), 2);
}

TEST(ZMimeType, Equality)
{
    const ZMimeType png1(record("image/png"));
    const ZMimeType png2(record("image/png"));
    const ZMimeType upper(record("IMAGE/PNG"));
    EXPECT_TRUE(png1 == png2);
    EXPECT_FALSE(png1 != png2);
    EXPECT_FALSE(png1 == upper);
    EXPECT_TRUE(png1 != upper);
    EXPECT_TRUE(png1.isValid());
}

TEST(ZMimeType, SwapAndMoveExchangeRecords)
{
    ZMimeType a(record("a/a"));
    ZMimeType b(record("b/b"));
    ZMimeTypePrivate *ra = Handle(a).record();
    ZMimeTypePrivate *rb = Handle(b).record();
    a.swap(b);
    EXPECT_EQ(Handle(a).record(), rb);
    EXPECT_EQ(Handle(b).record(), ra);
    a = std::move(b);
    EXPECT_EQ(a.name().toStdString(), "a/a");
    EXPECT_EQ(b.name().toStdString(), "b/b");   // moved-from keeps the other record
}
