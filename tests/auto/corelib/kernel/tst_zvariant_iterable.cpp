// Containers held in variants walked element by element and looked up by key, and types
// declared as meta-types: ids cached on first use, the pair of variants and aliases.

#include "corelib/kernel/zvariant_iterable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

typedef ZMap<int, ZString> IntStringMap;
typedef ZHash<ZString, int> StringIntHash;

struct FreshForThreads
{
    double value = 0;
};

enum class Shade { Light, Dark };

} // namespace

Z_DECLARE_METATYPE(ZList<int>)
Z_DECLARE_METATYPE(ZVector<double>)
Z_DECLARE_METATYPE(IntStringMap)
Z_DECLARE_METATYPE(StringIntHash)
Z_DECLARE_METATYPE(FreshForThreads)
Z_DECLARE_METATYPE(Shade)

namespace {

std::vector<ZVariant> walk(const ZSequentialIterable &iterable)
{
    std::vector<ZVariant> out;
    for (ZSequentialIterable::const_iterator it = iterable.begin(); it != iterable.end(); ++it)
        out.push_back(*it);
    return out;
}

TEST(ZVariantIterable, SequentialContainersWalkInOrder)
{
    ZList<int> ints;
    ints << 4 << 5 << 6;
    ZVector<double> doubles;
    doubles << 0.5 << 1.5;
    ZStringList strings;
    strings << ZString("a") << ZString("b");
    ZVariantList variants;
    variants << ZVariant(1) << ZVariant(ZString("two")) << ZVariant(3.0);

    struct Case { const char *name; ZVariant v; ZVariantList expected; };
    const Case cases[] = {
        {"ZList<int>", ZVariant::fromValue(ints), ZVariantList() << 4 << 5 << 6},
        {"ZVector<double>", ZVariant::fromValue(doubles), ZVariantList() << 0.5 << 1.5},
        {"ZStringList", ZVariant(strings),
         ZVariantList() << ZVariant(ZString("a")) << ZVariant(ZString("b"))},
        {"ZVariantList", ZVariant(variants), variants},
        {"empty ZList<int>", ZVariant::fromValue(ZList<int>()), ZVariantList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.v.canConvert(ZMetaType::ZVariantList));
        const ZSequentialIterable iterable = c.v.value<ZSequentialIterable>();
        EXPECT_EQ(iterable.size(), c.expected.size());
        EXPECT_TRUE(iterable.canReverseIterate());
        const std::vector<ZVariant> seen = walk(iterable);
        ASSERT_EQ(int(seen.size()), c.expected.size());
        for (int i = 0; i < c.expected.size(); ++i) {
            // Variant elements come back as copies, not wrapped in another variant.
            EXPECT_EQ(seen[size_t(i)].userType(), c.expected.at(i).userType()) << i;
            EXPECT_TRUE(seen[size_t(i)] == c.expected.at(i)) << i;
            EXPECT_TRUE(iterable.at(i) == c.expected.at(i)) << i;
        }
    }
    EXPECT_FALSE(ZVariant(1).canConvert(ZMetaType::ZVariantList));
}

TEST(ZVariantIterable, IteratorCopiesAndSteps)
{
    ZList<int> ints;
    ints << 10 << 20 << 30;
    const ZVariant v = ZVariant::fromValue(ints);
    const ZSequentialIterable iterable = v.value<ZSequentialIterable>();

    ZSequentialIterable::const_iterator it = iterable.begin();
    ZSequentialIterable::const_iterator old = it++;
    EXPECT_EQ((*old).toInt(), 10);
    EXPECT_EQ((*it).toInt(), 20);
    {
        // A plain copy shares the position with its source.
        ZSequentialIterable::const_iterator shared = it;
        ++shared;
        EXPECT_EQ((*it).toInt(), 30);
    }
    EXPECT_EQ((*old).toInt(), 10);
    const ZSequentialIterable::const_iterator back = it - 2;
    EXPECT_EQ((*back).toInt(), 10);
    EXPECT_EQ((*it).toInt(), 30);
    --it;
    EXPECT_EQ((*it).toInt(), 20);
    it += 2;
    EXPECT_TRUE(it == iterable.end());
    it = old;
    EXPECT_EQ((*it).toInt(), 10);
}

TEST(ZVariantIterable, AssociativeContainersLookUpByKey)
{
    IntStringMap map;
    map.insert(1, ZString("one"));
    map.insert(3, ZString("three"));
    const ZVariant v = ZVariant::fromValue(map);
    EXPECT_TRUE(v.canConvert(ZMetaType::ZVariantMap));
    EXPECT_TRUE(v.canConvert(ZMetaType::ZVariantHash));
    const ZAssociativeIterable iterable = v.value<ZAssociativeIterable>();
    EXPECT_EQ(iterable.size(), 2);
    EXPECT_EQ(iterable.value(ZVariant(ZString("3"))).toString(), ZString("three"));
    EXPECT_EQ(iterable.value(ZVariant(1)).toString(), ZString("one"));
    EXPECT_FALSE(iterable.value(ZVariant(2)).isValid());
    EXPECT_FALSE(iterable.value(ZVariant(ZString("x"))).isValid());
    EXPECT_FALSE(iterable.value(ZVariant(ZVariantList())).isValid());

    ZAssociativeIterable::const_iterator it = iterable.begin();
    EXPECT_EQ(it.key().toInt(), 1);
    EXPECT_EQ(it.value().toString(), ZString("one"));
    ++it;
    EXPECT_EQ(it.key().toInt(), 3);
    EXPECT_EQ((*it).toString(), ZString("three"));
    ++it;
    EXPECT_TRUE(it == iterable.end());

    StringIntHash hash;
    hash.insert(ZString("x"), 7);
    hash.insert(ZString("y"), 8);
    // A view reads the container inside the variant, so the variant must outlive it.
    const ZVariant hashVariant = ZVariant::fromValue(hash);
    const ZAssociativeIterable hashView = hashVariant.value<ZAssociativeIterable>();
    EXPECT_EQ(hashView.value(ZVariant(ZString("y"))).toInt(), 8);
    int sum = 0;
    int count = 0;
    for (ZAssociativeIterable::const_iterator i = hashView.begin(); i != hashView.end(); ++i) {
        sum += i.value().toInt();
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sum, 15);

    ZVariantMap variantMap;
    variantMap.insert(ZString("k"), ZVariant(2.5));
    const ZVariant mapVariant(variantMap);
    const ZAssociativeIterable mapView = mapVariant.value<ZAssociativeIterable>();
    EXPECT_EQ(mapView.value(ZVariant(ZString("k"))).userType(), int(ZMetaType::Double));
    const ZVariant emptyVariant((ZVariantHash()));
    const ZAssociativeIterable emptyView = emptyVariant.value<ZAssociativeIterable>();
    EXPECT_TRUE(emptyView.begin() == emptyView.end());
}

TEST(ZVariantDeclaredTypes, IdIsRegisteredOnceAndCached)
{
    std::atomic<bool> go{false};
    std::vector<int> ids(8, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i) {
        threads.emplace_back([&go, &ids, i] {
            while (!go.load())
                std::this_thread::yield();
            ids[i] = zTypeIdOf<FreshForThreads>();
        });
    }
    go = true;
    for (std::thread &t : threads)
        t.join();
    const int id = ZMetaType::type("FreshForThreads");
    EXPECT_GE(id, int(ZMetaType::User));
    for (int seen : ids)
        EXPECT_EQ(seen, id);
    EXPECT_EQ(zTypeIdOf<FreshForThreads>(), id);
    EXPECT_TRUE(ZMetaType::typeFlags(id) & ZMetaType::DeclaredMetaType);
    EXPECT_EQ(ZMetaType::sizeOf(id), int(sizeof(FreshForThreads)));

    EXPECT_EQ(int(ZMetaType::typeFlags(zTypeIdOf<Shade>()) & ZMetaType::EnumerationType),
              int(ZMetaType::EnumerationType));
    EXPECT_EQ(zTypeIdOf<ZString>(), int(ZMetaType::ZString));
    EXPECT_EQ(zTypeIdOf<ZVariantMap>(), int(ZMetaType::ZVariantMap));
    EXPECT_EQ(zTypeIdOf<ZObject *>(), int(ZMetaType::ZObjectStar));
}

TEST(ZVariantDeclaredTypes, NullMarkerRegistersAnAlias)
{
    const int alias = zRegisterMetaType<Shade>("ShadeAlias");
    EXPECT_EQ(alias, zTypeIdOf<Shade>());
    EXPECT_EQ(ZMetaType::type("ShadeAlias"), zTypeIdOf<Shade>());
}

TEST(ZVariantDeclaredTypes, PairOfVariantsAndItsInterface)
{
    const ZVariant one(1);
    EXPECT_FALSE(one.canConvert(zTypeIdOf<ZVariantPair>()));
    const int pairId = zTypeIdOf<ZVariantPair>();
    const int interfaceId = zTypeIdOf<ZoMetaTypePrivate::ZPairVariantInterfaceImpl>();
    EXPECT_STREQ(ZMetaType::typeName(pairId), "ZPair<ZVariant,ZVariant>");
    EXPECT_EQ(int(ZMetaType::typeFlags(pairId)), 0x107);
    EXPECT_EQ(int(ZMetaType::typeFlags(interfaceId)), 0x103);
    EXPECT_TRUE(ZMetaType::hasRegisteredConverterFunction(pairId, interfaceId));

    const ZVariant pair = ZVariant::fromValue(ZVariantPair(ZVariant(1), ZVariant(ZString("x"))));
    EXPECT_TRUE(pair.canConvert(pairId));
    ZoMetaTypePrivate::ZPairVariantInterfaceImpl impl;
    ASSERT_TRUE(pair.convert(interfaceId, &impl));
    EXPECT_EQ(impl._metaType_id_first, int(ZMetaType::ZVariant));
    EXPECT_EQ(ZoMetaTypePrivate::zVariantFromDataRef(impl.first()).toInt(), 1);
    EXPECT_EQ(ZoMetaTypePrivate::zVariantFromDataRef(impl.second()).toString(), ZString("x"));
}

} // namespace
