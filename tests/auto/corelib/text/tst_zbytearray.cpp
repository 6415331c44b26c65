#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string str(const ZByteArray &ba)
{
    return std::string(ba.constData(), size_t(ba.size()));
}

// Capacity the growth rule gives for a block that must hold `bytes` bytes
// behind the header: the next power of two above header + bytes, minus the
// header, minus the terminator.
int grownCapacity(int bytes)
{
    const unsigned need = unsigned(bytes) + unsigned(sizeof(ZArrayData));
    unsigned block = 1;
    while (block <= need)
        block <<= 1;
    return int(block - sizeof(ZArrayData)) - 1;
}

std::string naiveReplaceAll(const std::string &s, const std::string &before, const std::string &after)
{
    std::string out;
    if (before.empty()) {
        for (char c : s) {
            out += after;
            out += c;
        }
        out += after;
        return out;
    }
    size_t i = 0;
    for (;;) {
        const size_t pos = s.find(before, i);
        if (pos == std::string::npos) {
            out += s.substr(i);
            return out;
        }
        out += s.substr(i, pos - i);
        out += after;
        i = pos + before.size();
    }
}

// Every array must keep a zero byte behind its bytes unless it is raw data.
void expectTerminated(const ZByteArray &ba)
{
    EXPECT_EQ(ba.constData()[ba.size()], '\0');
}

} // namespace

TEST(ZByteArray, NullAndEmptyStates)
{
    struct Case {
        const char *name;
        ZByteArray value;
        bool isNull;
        bool isEmpty;
    };
    ZByteArray cleared("abc");
    cleared.clear();
    ZByteArray truncated("abc");
    truncated.truncate(0);
    ZByteArray chopped("abc");
    chopped.chop(3);
    ZByteArray resized("abc");
    resized.resize(0);
    ZByteArray filled;
    filled.fill('x', -1);
    ZByteArray assignedNull("abc");
    assignedNull = static_cast<const char *>(nullptr);
    ZByteArray assignedEmpty("abc");
    assignedEmpty = "";
    ZByteArray detachedNull;
    detachedNull.data();
    ZByteArray reservedNull;
    reservedNull.reserve(0);
    const Case cases[] = {
        { "default", ZByteArray(), true, true },
        { "null pointer", ZByteArray(nullptr, 5), true, true },
        { "empty C string", ZByteArray("", -1), false, true },
        { "size 0", ZByteArray("abc", 0), false, true },
        { "fill constructor 0", ZByteArray(0, 'x'), false, true },
        { "fill constructor negative", ZByteArray(-3, 'x'), false, true },
        { "raw null", ZByteArray::fromRawData(nullptr, 3), true, true },
        { "raw size 0", ZByteArray::fromRawData("abc", 0), false, true },
        { "cleared", cleared, true, true },
        { "truncated to 0", truncated, false, true },
        { "chopped whole", chopped, false, true },
        { "resized to 0", resized, false, true },
        { "fill -1 on null", filled, false, true },
        { "assigned null pointer", assignedNull, true, true },
        { "assigned empty string", assignedEmpty, false, true },
        { "data() on null", detachedNull, false, true },
        { "reserve on null", reservedNull, false, true },
        { "mid past end", ZByteArray("hello").mid(6, -1), true, true },
        { "mid at end", ZByteArray("hello").mid(5, -1), false, true },
        { "mid of null", ZByteArray().mid(0, 2), true, true },
        { "left(-1)", ZByteArray("abc").left(-1), false, true },
        { "trimmed white space", ZByteArray(" \t ").trimmed(), false, true },
        { "repeated(0)", ZByteArray("ab").repeated(0), true, true },
        { "append null to empty", ZByteArray("").append(ZByteArray()), true, true },
        { "toUpper of null", ZByteArray().toUpper(), false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.isNull(), c.isNull);
        EXPECT_EQ(c.value.isEmpty(), c.isEmpty);
        EXPECT_EQ(c.value.size(), 0);
        EXPECT_EQ(c.value.constData()[0], '\0');
        // Equality does not tell null from empty.
        EXPECT_TRUE(c.value == ZByteArray());
        EXPECT_TRUE(c.value == ZByteArray(""));
        EXPECT_TRUE(c.value == "");
        EXPECT_TRUE(c.value == static_cast<const char *>(nullptr));
    }
}

TEST(ZByteArray, RandomEditsMatchStdString)
{
    std::mt19937 rng(20261216);
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomBytes = [&](int maxLen) {
        std::string s(size_t(rnd(maxLen + 1)), '\0');
        for (char &c : s)
            c = "abcab\0xy"[rnd(8)]; // small alphabet: plenty of matches, embedded zeros
        return s;
    };

    ZByteArray ba;
    std::string model;
    struct Snapshot {
        ZByteArray copy;
        std::string expected;
    };
    std::vector<Snapshot> snapshots;

    for (int op = 0; op < 4000; ++op) {
        const int size = int(model.size());
        const std::string arg = randomBytes(6);
        const ZByteArray argBa(arg.data(), int(arg.size()));
        switch (rnd(22)) {
        case 0:
            ba.append(argBa);
            model += arg;
            break;
        case 1:
            ba.append(arg.data(), int(arg.size()));
            model += arg;
            break;
        case 2: {
            const char c = char('a' + rnd(3));
            ba.append(c);
            model += c;
            break;
        }
        case 3:
            ba += "xyz";
            model += "xyz";
            break;
        case 4:
            ba.prepend(argBa);
            model.insert(0, arg);
            break;
        case 5:
            ba.prepend(arg.data(), int(arg.size()));
            model.insert(0, arg);
            break;
        case 6:
            ba.prepend('p');
            model.insert(model.begin(), 'p');
            break;
        case 7: {
            const int pos = rnd(size + 4);
            ba.insert(pos, argBa);
            if (!arg.empty()) {
                if (pos > size)
                    model.append(size_t(pos - size), ' ');
                model.insert(size_t(pos), arg);
            }
            break;
        }
        case 8: {
            const int pos = rnd(size + 2);
            const int len = rnd(8);
            ba.remove(pos, len);
            if (pos < size)
                model.erase(size_t(pos), size_t(len));
            break;
        }
        case 9: {
            const int pos = rnd(size + 1);
            const int len = rnd(5);
            ba.replace(pos, len, argBa);
            // Equal lengths overwrite in place, anything else is remove + insert.
            if (pos < size)
                model.erase(size_t(pos), size_t(len));
            if (!arg.empty()) {
                const int cur = int(model.size());
                if (pos > cur)
                    model.append(size_t(pos - cur), ' ');
                model.insert(size_t(pos), arg);
            }
            break;
        }
        case 10:
        case 11: {
            const std::string before = randomBytes(3);
            const std::string after = randomBytes(4);
            if (ba.isNull())
                break;
            if (before.empty() && model.size() > 200)
                break; // keep the array small
            ba.replace(ZByteArray(before.data(), int(before.size())),
                       ZByteArray(after.data(), int(after.size())));
            model = naiveReplaceAll(model, before, after);
            break;
        }
        case 12: {
            const char b = char('a' + rnd(3));
            const char a = char('x' + rnd(2));
            ba.replace(b, a);
            for (char &c : model)
                if (c == b)
                    c = a;
            break;
        }
        case 13: {
            const int n = rnd(size + 10);
            ba.resize(n);
            // Bytes added by growing are unspecified: write them through the model.
            if (n > size) {
                for (int i = size; i < n; ++i)
                    ba[i] = 'r';
            }
            model.resize(size_t(n), 'r');
            break;
        }
        case 14: {
            const int n = rnd(size + 3);
            ba.truncate(n);
            if (n < size)
                model.resize(size_t(n));
            break;
        }
        case 15: {
            const int n = rnd(5);
            ba.chop(n);
            model.resize(size_t(zMax(0, size - n)));
            break;
        }
        case 16: {
            const int i = rnd(size + 3);
            ba[i] = 'w';
            if (i >= size)
                model.resize(size_t(i + 1), '?'); // filled below
            model[size_t(i)] = 'w';
            for (int k = size; k < i; ++k)
                ba[k] = '?';
            break;
        }
        case 17:
            snapshots.push_back({ ba, model });
            if (snapshots.size() > 20)
                snapshots.erase(snapshots.begin());
            break;
        case 18:
            if (rnd(2))
                ba.reserve(rnd(300));
            else
                ba.squeeze();
            break;
        case 19:
            if (!snapshots.empty()) {
                const Snapshot &s = snapshots[size_t(rnd(int(snapshots.size())))];
                ba = s.copy;
                model = s.expected;
            }
            break;
        case 20:
            if (rnd(20) == 0) {
                ba.clear();
                model.clear();
            }
            break;
        case 21: {
            // Queries checked against the model.
            const std::string pat = randomBytes(4);
            const ZByteArray patBa(pat.data(), int(pat.size()));
            const int from = rnd(size + 2);
            const size_t f = model.find(pat, size_t(from));
            const int expected = f == std::string::npos ? -1 : int(f);
            if (from <= size) {
                EXPECT_EQ(ba.indexOf(patBa, from), expected) << op;
            }
            const size_t r = model.rfind(pat);
            EXPECT_EQ(ba.lastIndexOf(patBa), r == std::string::npos ? -1 : int(r)) << op;
            const int pos = rnd(size + 2) - 1;
            const int len = rnd(size + 2) - 1;
            const int start = zMax(pos, 0);
            const int stop = len < 0 ? size : zMin(size, pos + len);
            if (pos <= size) {
                EXPECT_EQ(str(ba.mid(pos, len)),
                          stop > start ? model.substr(size_t(start), size_t(stop - start)) : std::string())
                    << op;
            }
            break;
        }
        }
        ASSERT_EQ(str(ba), model) << "after op " << op;
        ASSERT_GE(ba.capacity(), ba.size());
        expectTerminated(ba);
    }
    for (const Snapshot &s : snapshots) {
        EXPECT_EQ(str(s.copy), s.expected);
        expectTerminated(s.copy);
    }
}

TEST(ZByteArray, CopiesShareUntilWritten)
{
    ZByteArray a("shared bytes");
    ZByteArray b = a;
    EXPECT_TRUE(a.isSharedWith(b));
    EXPECT_FALSE(a.isDetached());
    EXPECT_EQ(a.constData(), b.constData());

    b[0] = 'S';
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(a, "shared bytes");
    EXPECT_EQ(b, "Shared bytes");

    ZByteArray c = a;
    c.data()[1] = 'H';
    EXPECT_EQ(a, "shared bytes");
    ZByteArray e = a;
    e.append('!');
    EXPECT_EQ(a, "shared bytes");
    ZByteArray f = a;
    f.replace("bytes", "BYTES");
    EXPECT_EQ(a, "shared bytes");
    EXPECT_EQ(f, "shared BYTES");
    ZByteArray g = a;
    g.resize(3);
    EXPECT_EQ(a, "shared bytes");
    ZByteArray h = a;
    h.fill('z');
    EXPECT_EQ(a, "shared bytes");
    ZByteArray i = a;
    *i.begin() = 'q';
    EXPECT_EQ(a, "shared bytes");
    EXPECT_EQ(i, "qhared bytes");

    // Moving leaves the source null and takes the header as it is.
    const char *bytes = a.constData();
    ZByteArray moved(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(moved.constData(), bytes);
}

TEST(ZByteArray, RawDataIsReadOnlyInPlace)
{
    char buffer[] = { 'r', 'a', 'w', 'X' }; // no terminator after the 3 bytes used
    ZByteArray raw = ZByteArray::fromRawData(buffer, 3);
    EXPECT_EQ(raw.constData(), buffer);
    EXPECT_EQ(raw.size(), 3);
    EXPECT_EQ(raw, "raw");
    EXPECT_EQ(raw.capacity(), 0);

    // Shrinking a solely owned raw array only lowers the size.
    ZByteArray shrunk = ZByteArray::fromRawData(buffer, 3);
    shrunk.resize(2);
    EXPECT_EQ(shrunk.constData(), buffer);
    EXPECT_EQ(shrunk, "ra");

    ZByteArray written = raw;
    written[0] = 'R';
    EXPECT_EQ(written, "Raw");
    EXPECT_NE(written.constData(), buffer);
    expectTerminated(written);
    EXPECT_EQ(buffer[0], 'r');

    ZByteArray appended = ZByteArray::fromRawData(buffer, 3);
    appended.append("ish");
    EXPECT_EQ(appended, "rawish");
    EXPECT_EQ(std::string(buffer, 4), "rawX");

    // Appending raw data to an empty array copies it instead of sharing it.
    ZByteArray empty;
    empty.append(raw);
    EXPECT_NE(empty.constData(), buffer);
    expectTerminated(empty);

    // Re-pointing a solely owned raw header.
    char other[] = { 'o', 'k' };
    ZByteArray repointed = ZByteArray::fromRawData(buffer, 3);
    repointed.setRawData(other, 2);
    EXPECT_EQ(repointed.constData(), other);
    EXPECT_EQ(repointed, "ok");
    repointed.setRawData(nullptr, 0);
    EXPECT_FALSE(repointed.isNull());
    EXPECT_TRUE(repointed.isEmpty());
    EXPECT_EQ(repointed.constData()[0], '\0');
    repointed.append('z');
    EXPECT_EQ(repointed, "z");

    // An owned array given raw data lets go of its own bytes.
    ZByteArray owned("owned");
    owned.setRawData(other, 1);
    EXPECT_EQ(owned.constData(), other);
    EXPECT_EQ(owned, "o");
}

TEST(ZByteArray, GrowthFollowsPowerOfTwoBlocks)
{
    ZByteArray ba;
    int changes = 0;
    int lastCapacity = ba.capacity();
    for (int n = 1; n <= 5000; ++n) {
        ba.append('x');
        if (ba.capacity() != lastCapacity) {
            ++changes;
            // The block (header + bytes) is the next power of two above the request.
            EXPECT_EQ(ba.capacity(), grownCapacity(n + 1)) << "size " << n;
            lastCapacity = ba.capacity();
        }
    }
    EXPECT_LE(changes, 14); // doubling: logarithmic number of reallocations
    EXPECT_EQ(grownCapacity(2), 7); // 2 + 24 bytes -> block of 32

    // Exact allocations where no growth is asked for.
    EXPECT_EQ(ZByteArray("hello").capacity(), 5);
    EXPECT_EQ(ZByteArray(10, 'a').capacity(), 10);
    ZByteArray assigned;
    assigned = "abcdef";
    EXPECT_EQ(assigned.capacity(), 6);

    // Shrinking keeps the buffer until the size is below half of it.
    ZByteArray shrink(100, 'a');
    shrink.resize(60);
    EXPECT_EQ(shrink.capacity(), 100);
    shrink.resize(10);
    EXPECT_EQ(shrink.capacity(), grownCapacity(11));
}

TEST(ZByteArray, ReservedCapacityIsKept)
{
    ZByteArray ba("abc");
    ba.reserve(100);
    EXPECT_EQ(ba.capacity(), 100);
    EXPECT_EQ(ba, "abc");
    const char *buffer = ba.constData();
    for (int i = 0; i < 97; ++i)
        ba.append('x');
    EXPECT_EQ(ba.constData(), buffer); // no reallocation within the reserve
    ba.resize(1);
    EXPECT_EQ(ba.capacity(), 100);
    ba.resize(0);
    EXPECT_FALSE(ba.isNull());
    EXPECT_EQ(ba.capacity(), 100);

    // A copy that detaches carries the flag over: emptying it keeps its buffer.
    ZByteArray copy = ba;
    copy.append('c');
    EXPECT_TRUE(ba.isEmpty());
    const int copyCapacity = copy.capacity();
    copy.resize(0);
    EXPECT_EQ(copy.capacity(), copyCapacity);
    EXPECT_GT(copyCapacity, 0);

    ba.squeeze();
    EXPECT_EQ(ba.capacity(), 0);
    ba.resize(0);
    EXPECT_EQ(ba.capacity(), 0);

    ZByteArray small("abc");
    small.reserve(-5); // a negative request asks for nothing
    EXPECT_EQ(small.capacity(), 3);
    EXPECT_EQ(small, "abc");

    ZByteArray nul;
    nul.squeeze();
    EXPECT_FALSE(nul.isNull());
}

TEST(ZByteArray, Construction)
{
    EXPECT_EQ(str(ZByteArray("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(ZByteArray("abc", -1).size(), 3);
    EXPECT_EQ(ZByteArray(3, 'z'), "zzz");
    ZByteArray uninit(4, Zo::Uninitialized);
    EXPECT_EQ(uninit.size(), 4);
    expectTerminated(uninit);

    ZByteArray ba;
    ba = "longer string";
    const char *buffer = ba.constData();
    ba = "short string";
    EXPECT_EQ(ba, "short string");
    EXPECT_EQ(ba.constData(), buffer); // reuses its buffer while above half
    ba = "x";
    EXPECT_EQ(ba, "x");
    EXPECT_EQ(ba.capacity(), 1); // below half: a buffer of its own size
    expectTerminated(ba);

    ZByteArray shared("abc");
    ZByteArray other = shared;
    other = "xyz";
    EXPECT_EQ(shared, "abc");
    EXPECT_EQ(other, "xyz");

    ZByteArray self("self");
    self = self;
    EXPECT_EQ(self, "self");
    self = self.constData();
    EXPECT_EQ(self, "self");
}

TEST(ZByteArray, EditingEdgeCases)
{
    EXPECT_EQ(ZByteArray("abc").insert(5, "ab"), "abc  ab");
    EXPECT_EQ(ZByteArray("abc").insert(1, 'X'), "aXbc");
    EXPECT_EQ(ZByteArray("abc").insert(1, "", 0), "abc");
    ZByteArray self("abc");
    self.insert(1, self);
    EXPECT_EQ(self, "aabcbc");
    ZByteArray selfAppend("ab");
    selfAppend.append(selfAppend);
    EXPECT_EQ(selfAppend, "abab");
    ZByteArray selfPrepend("ab");
    selfPrepend.prepend(selfPrepend);
    EXPECT_EQ(selfPrepend, "abab");
    ZByteArray selfReplace("abcd");
    selfReplace.replace(1, 2, selfReplace);
    EXPECT_EQ(selfReplace, "aabcdd");

    EXPECT_EQ(ZByteArray("hello").remove(-1, 2), "hello");
    EXPECT_EQ(ZByteArray("hello").remove(5, 2), "hello");
    EXPECT_EQ(ZByteArray("hello").remove(1, 100), "h");
    EXPECT_EQ(ZByteArray("hello").remove(0, 0), "hello");

    EXPECT_EQ(ZByteArray("ab").prepend("xy", -1), "ab");
    EXPECT_EQ(ZByteArray("ab").prepend(static_cast<const char *>(nullptr)), "ab");
    EXPECT_EQ(ZByteArray("ab").append("cdef", 2), "abcd");
    EXPECT_EQ(ZByteArray("ab").append("cd", -1), "abcd");

    ZByteArray sharedEmpty;
    ZByteArray source("src");
    sharedEmpty.append(source);
    EXPECT_TRUE(sharedEmpty.isSharedWith(source)); // empty arrays take the header
}

TEST(ZByteArray, ReplaceAll)
{
    struct Case {
        const char *input;
        const char *before;
        const char *after;
        const char *expected;
    };
    const Case cases[] = {
        { "ab", "", "-", "-a-b-" },
        { "abxab", "ab", "", "x" },
        { "aaaa", "aa", "b", "bb" },
        { "aaa", "a", "bb", "bbbbbb" },
        { "hello world", "o", "0", "hell0 w0rld" },
        { "hello world", "xyz", "abc", "hello world" },
        { "", "a", "b", "" },
        { "", "", "x", "x" },
        { "abcabc", "abc", "abc", "abcabc" },
        { "xabcx", "abc", "ABCDEF", "xABCDEFx" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.before + " -> " + c.after);
        ZByteArray ba(c.input);
        ba.replace(c.before, c.after);
        EXPECT_EQ(str(ba), c.expected);
        expectTerminated(ba);
    }

    // Random patterns of every length class (short scan and skip table),
    // shrinking, keeping and growing.
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        std::string input(rng() % 700, 'a');
        for (char &ch : input)
            ch = "ab"[rng() % 2];
        const size_t blen = 1 + rng() % 9;
        const std::string before = input.size() > blen && rng() % 2
            ? input.substr(rng() % (input.size() - blen), blen) : std::string(blen, 'a');
        const std::string after(rng() % 12, 'z');
        ZByteArray ba(input.data(), int(input.size()));
        ba.replace(ZByteArray(before.data(), int(before.size())), ZByteArray(after.data(), int(after.size())));
        ASSERT_EQ(str(ba), naiveReplaceAll(input, before, after)) << round;
        expectTerminated(ba);
    }

    ZByteArray null;
    null.replace("", "x");
    EXPECT_TRUE(null.isNull());

    // More matches than one batch of the growing pass holds.
    std::string big(10000, 'a');
    ZByteArray ba(big.c_str());
    ba.replace("a", "<a>");
    EXPECT_EQ(str(ba), naiveReplaceAll(big, "a", "<a>"));

    // Patterns that live inside the array itself.
    ZByteArray inner("abcabc");
    inner.replace(inner.constData(), 3, inner.constData() + 3, 3);
    EXPECT_EQ(inner, "abcabc");
    ZByteArray inner2("xyzabc");
    inner2.replace(inner2.constData() + 3, 1, inner2.constData(), 3);
    EXPECT_EQ(inner2, "xyzxyzbc");
    ZByteArray inner3("abab");
    inner3.replace(inner3, ZByteArray("x"));
    EXPECT_EQ(inner3, "x");

    EXPECT_EQ(ZByteArray("a.b.c").replace('.', ZByteArray("::")), "a::b::c");
    EXPECT_EQ(ZByteArray("a.b.c").replace('.', "/"), "a/b/c");
    EXPECT_EQ(ZByteArray("a.b.c").replace('.', '_'), "a_b_c");
}

TEST(ZByteArray, Sections)
{
    const ZByteArray hello("hello world");
    EXPECT_EQ(hello.left(5), "hello");
    EXPECT_TRUE(hello.left(100).isSharedWith(hello));
    EXPECT_EQ(hello.right(5), "world");
    EXPECT_TRUE(hello.right(-1).isEmpty());
    EXPECT_FALSE(hello.right(-1).isNull());
    EXPECT_TRUE(hello.mid(-10, 5).isEmpty());
    EXPECT_FALSE(hello.mid(-10, 5).isNull());
    EXPECT_EQ(hello.mid(-2, 5), "hel");
    EXPECT_EQ(ZByteArray("hello").mid(3, -1), "lo");
    EXPECT_EQ(hello.mid(6, 100), "world");
    EXPECT_TRUE(hello.mid(0, -1).isSharedWith(hello));
}

TEST(ZByteArray, CaseAndWhiteSpace)
{
    EXPECT_EQ(ZByteArray("  a \t\n b  ").simplified(), "a b");
    EXPECT_EQ(ZByteArray("a\v\f\rb").simplified(), "a b");
    EXPECT_EQ(ZByteArray("  \t").simplified(), "");
    EXPECT_EQ(ZByteArray(" \t x y \n").trimmed(), "x y");
    const ZByteArray clean("clean");
    EXPECT_TRUE(clean.trimmed().isSharedWith(clean));

    const ZByteArray mixed("ab\0cd", 5);
    EXPECT_EQ(str(mixed.toUpper()), std::string("AB\0cd", 5));
    EXPECT_EQ(ZByteArray("Hello, World 42").toLower(), "hello, world 42");
    EXPECT_EQ(ZByteArray("Hello, World 42").toUpper(), "HELLO, WORLD 42");
    // Latin-1 letters map too; the multiplication sign has no case partner.
    EXPECT_EQ(ZByteArray("\xe9\xf7\xe0").toUpper(), "\xc9\xf7\xc0");
    EXPECT_EQ(ZByteArray("\xc9\xd7\xde").toLower(), "\xe9\xd7\xfe");
    EXPECT_EQ(ZByteArray("\xff\xb5").toUpper(), "\x78\x9c");
}

TEST(ZByteArray, JustifyAndRepeat)
{
    EXPECT_EQ(ZByteArray("ab").leftJustified(5, '.'), "ab...");
    EXPECT_EQ(ZByteArray("ab").rightJustified(5, '.'), "...ab");
    EXPECT_EQ(ZByteArray("abcdef").leftJustified(3), "abcdef");
    EXPECT_EQ(ZByteArray("abcdef").leftJustified(3, ' ', true), "abc");
    EXPECT_EQ(ZByteArray("abcdef").rightJustified(3, ' ', true), "abc");

    EXPECT_EQ(ZByteArray("ab").repeated(3), "ababab");
    for (int times = 2; times < 40; ++times) {
        std::string expected;
        for (int i = 0; i < times; ++i)
            expected += "xyz";
        const ZByteArray r = ZByteArray("xyz").repeated(times);
        EXPECT_EQ(str(r), expected);
        EXPECT_EQ(r.capacity(), 3 * times);
        expectTerminated(r);
    }
    const ZByteArray one("one");
    EXPECT_TRUE(one.repeated(1).isSharedWith(one));
    EXPECT_TRUE(ZByteArray("ab").repeated(-1).isNull());
    EXPECT_TRUE(ZByteArray("ab").repeated(0x7fffffff).isNull()); // size past int range
}

TEST(ZByteArray, Split)
{
    struct Case {
        ZByteArray input;
        std::vector<const char *> pieces; // nullptr: a null piece
    };
    const Case cases[] = {
        { ZByteArray(",a,,b,"), { "", "a", "", "b", "" } },
        { ZByteArray("abc"), { "abc" } },
        { ZByteArray("a,b"), { "a", "b" } },
        { ZByteArray(""), { nullptr } },
        { ZByteArray(), { nullptr } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.input));
        const ZList<ZByteArray> list = c.input.split(',');
        ASSERT_EQ(list.size(), int(c.pieces.size()));
        for (int i = 0; i < list.size(); ++i) {
            if (c.pieces[size_t(i)]) {
                EXPECT_EQ(list.at(i), c.pieces[size_t(i)]) << i;
                EXPECT_FALSE(list.at(i).isNull()) << i;
            } else {
                EXPECT_TRUE(list.at(i).isNull()) << i;
            }
        }
    }
    // A piece past the last separator of a trailing-separator array is empty, not null.
    EXPECT_FALSE(ZByteArray("a,").split(',').at(1).isNull());
}

TEST(ZByteArray, ByteRef)
{
    ZByteArray ba("ab");
    const ZByteRef past = ba[7];
    EXPECT_EQ(char(past), '\0');
    EXPECT_EQ(ba.size(), 2);
    ba[5] = 'z';
    EXPECT_EQ(ba.size(), 6);
    EXPECT_EQ(ba.at(5), 'z');
    EXPECT_EQ(ba.at(0), 'a');
    expectTerminated(ba);

    ZByteArray other("xy");
    ba[0] = other[1];
    EXPECT_EQ(ba.at(0), 'y');
    ba[1] = other[9]; // past the end reads as 0 and leaves the source alone
    EXPECT_EQ(ba.at(1), '\0');
    EXPECT_EQ(other.size(), 2);

    ZByteArray signedBytes("\x80");
    EXPECT_TRUE(signedBytes[0] < 'a'); // compared as signed 8-bit
    EXPECT_TRUE(signedBytes[0] == '\x80');
    EXPECT_TRUE(ZByteArray("b")[0] > 'a');
    EXPECT_TRUE(ZByteArray("b")[0] != 'a');
}

TEST(ZByteArray, Search)
{
    const ZByteArray abc("abc");
    EXPECT_EQ(abc.indexOf(ZByteArray(), 7), 7);
    EXPECT_EQ(abc.indexOf("", 7), -1);
    EXPECT_EQ(abc.indexOf("", 2), 2);
    EXPECT_EQ(abc.indexOf('c', -1), 2);
    EXPECT_EQ(abc.indexOf("bc", -2), 1);
    EXPECT_EQ(abc.lastIndexOf('\0', abc.size()), -1);
    EXPECT_EQ(abc.lastIndexOf('a', -4), -1);
    EXPECT_EQ(abc.lastIndexOf(ZByteArray()), 3);
    EXPECT_EQ(ZByteArray("aaaa").count("aa"), 3);
    EXPECT_EQ(ZByteArray("aaaa").count('a'), 4);
    EXPECT_EQ(ZByteArray("abab").count(ZByteArray()), 5);
    EXPECT_TRUE(abc.contains("bc"));
    EXPECT_FALSE(abc.contains('z'));
    EXPECT_TRUE(abc.startsWith("ab"));
    EXPECT_TRUE(abc.startsWith(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(abc.startsWith("abcd"));
    EXPECT_TRUE(abc.endsWith(ZByteArray("bc")));
    EXPECT_TRUE(abc.endsWith('c'));
    EXPECT_FALSE(ZByteArray().endsWith('c'));

    // Long haystacks take the skip-table path: check it against std::string.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string hay(600 + rng() % 2000, 'a');
        for (char &c : hay)
            c = "abcd"[rng() % 4];
        const size_t len = 2 + rng() % 10;
        const std::string needle = rng() % 2 ? hay.substr(rng() % (hay.size() - len), len)
                                             : std::string(len, "abcd"[rng() % 4]);
        const int from = int(rng() % hay.size());
        const ZByteArray h(hay.c_str());
        const ZByteArray n(needle.c_str());
        const size_t f = hay.find(needle, size_t(from));
        EXPECT_EQ(h.indexOf(n, from), f == std::string::npos ? -1 : int(f));
        const size_t r = hay.rfind(needle, size_t(from));
        EXPECT_EQ(h.lastIndexOf(n, from), r == std::string::npos ? -1 : int(r));
        int expectedCount = 0;
        for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
            ++expectedCount;
        EXPECT_EQ(h.count(n), expectedCount);
    }
}

TEST(ZByteArray, Comparison)
{
    EXPECT_LT(ZByteArray("abc"), ZByteArray("abd"));
    EXPECT_LT(ZByteArray("ab"), ZByteArray("abc"));
    EXPECT_LT(ZByteArray("a"), ZByteArray("\xe0")); // bytes compare unsigned
    EXPECT_GT(ZByteArray("b"), "a");
    EXPECT_LE("a", ZByteArray("a"));
    EXPECT_NE(ZByteArray("a\0b", 3), ZByteArray("a\0c", 3));
    EXPECT_EQ(zstrcmp(ZByteArray("a\0b", 3), "a"), 1);
    EXPECT_EQ(zstrcmp(ZByteArray("a"), "ab"), -1);
    EXPECT_EQ(zstrcmp(static_cast<const char *>(nullptr), ""), -1);
    EXPECT_EQ(zstrcmp("", static_cast<const char *>(nullptr)), 1);
    EXPECT_EQ(zstrcmp(static_cast<const char *>(nullptr), static_cast<const char *>(nullptr)), 0);
    EXPECT_NE(ZByteArray("x"), static_cast<const char *>(nullptr));
}

TEST(ZByteArrayDeathTest, IndexAndInsertAssertions)
{
    ZByteArray ba("abc");
    EXPECT_DEATH(ba.at(3), "uint\\(i\\) < uint\\(size\\(\\)\\)");
    EXPECT_DEATH(ba.insert(-1, 'x'), "pos >= 0");
}

TEST(ZSnprintf, TruncatesAndTerminates)
{
    struct Case {
        size_t bufferSize;
        int expectedResult;
        const char *expectedText;
    };
    const Case cases[] = {
        { 4, -1, "123" },
        { 5, -1, "1234" },
        { 6, 5, "12345" },
        { 8, 5, "12345" },
        { 1, -1, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bufferSize);
        char buf[16];
        std::memset(buf, '#', sizeof(buf));
        EXPECT_EQ(zsnprintf(buf, c.bufferSize, "%d", 12345), c.expectedResult);
        EXPECT_STREQ(buf, c.expectedText);
        EXPECT_EQ(buf[c.bufferSize], '#'); // nothing written past the buffer
    }
    char untouched = '#';
    EXPECT_LT(zsnprintf(&untouched, 0, "%s", "x"), 0);
    EXPECT_EQ(untouched, '#');
    char buf[32];
    EXPECT_EQ(zsnprintf(buf, sizeof(buf), "%s-%03d-%.1f", "ab", 7, 2.5), 10);
    EXPECT_STREQ(buf, "ab-007-2.5");
}
