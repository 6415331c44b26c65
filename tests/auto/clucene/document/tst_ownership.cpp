// Every handle kind copied, assigned, handed over and destroyed in every order: ASan and
// LeakSanitizer report any engine object deleted twice, used after it went, or never deleted.
#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zreader_p.h"
#include "clucene/ztoken_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

// Three owners of one engine object: the original, a copy and an assigned handle; each
// destruction order is tried, and the survivors are used before they go.
template <class Handle>
void everyOrder(const std::function<Handle *()> &make, const std::function<Handle()> &other,
                const std::function<void(Handle &)> &use)
{
    std::vector<int> order = {0, 1, 2};
    do {
        std::unique_ptr<Handle> owners[3];
        owners[0].reset(make());
        owners[1].reset(new Handle(*owners[0]));
        owners[2].reset(new Handle(other()));
        *owners[2] = *owners[1];
        for (int i : order) {
            owners[i].reset();
            for (auto &left : owners) {
                if (left)
                    use(*left);
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace

TEST(ZCLuceneOwnership, CopiedAndAssignedHandlesShareUntilTheLastGoes)
{
    everyOrder<ZCLuceneReader>([] { return new ZCLuceneStringReader(L1("text"), -1, false); },
                               [] { return ZCLuceneReader(); },
                               [](ZCLuceneReader &r) { EXPECT_NE(ZCLuceneReaderAccess::constRecord(r)->reader(), nullptr); });
    everyOrder<ZCLuceneToken>([] { return new ZCLuceneToken(L1("t"), 0, 1, L1("type")); },
                              [] { return ZCLuceneToken(); },
                              [](ZCLuceneToken &t) { t.setType(L1("other")); EXPECT_EQ(t.type(), L1("other")); });
    everyOrder<ZCLuceneAnalyzer>([] { return new ZCLuceneStopAnalyzer(ZStringList() << L1("x")); },
                                 [] { return ZCLuceneSimpleAnalyzer(); },
                                 [](ZCLuceneAnalyzer &a) { EXPECT_EQ(a.positionIncrementGap(L1("f")), 0); });
    everyOrder<ZCLuceneAnalyzer>(
        [] {
            auto *p = new ZCLucenePerFieldAnalyzerWrapper(new ZCLuceneSimpleAnalyzer);
            p->addAnalyzer(L1("k"), new ZCLuceneKeywordAnalyzer);
            return p;
        },
        [] { return ZCLuceneWhitespaceAnalyzer(); },
        [](ZCLuceneAnalyzer &a) {
            ZCLuceneStringReader r(L1("a b"));
            ZCLuceneTokenStream s = a.tokenStream(L1("k"), r);
            ZCLuceneToken t;
            EXPECT_TRUE(s.next(t));
            EXPECT_EQ(t.termText(), L1("a b"));
        });
    everyOrder<ZCLuceneDocument>(
        [] {
            auto *d = new ZCLuceneDocument;
            d->add(new ZCLuceneField(L1("f"), L1("v"), ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
            d->add(new ZCLuceneField(L1("r"), new ZCLuceneStringReader(L1("read")), ZCLuceneField::IndexTokenized));
            return d;
        },
        [] { return ZCLuceneDocument(); },
        [](ZCLuceneDocument &d) { EXPECT_EQ(d.get(L1("f")), L1("v")); });
    everyOrder<ZCLuceneField>([] { return new ZCLuceneField(L1("r"), new ZCLuceneStringReader(L1("x")), 32); },
                              [] { return ZCLuceneField(L1("o"), L1("v"), 33); },
                              [](ZCLuceneField &f) { EXPECT_NE(f.readerValue(), nullptr); });
    everyOrder<ZCLuceneTerm>([] { return new ZCLuceneTerm(L1("f"), L1("t")); },
                             [] { return ZCLuceneTerm(); },
                             [](ZCLuceneTerm &t) { EXPECT_EQ(t.toString(), L1("f:t")); });
    everyOrder<ZCLuceneQuery>(
        [] {
            auto *b = new ZCLuceneBooleanQuery;
            b->add(new ZCLuceneTermQuery(ZCLuceneTerm(L1("f"), L1("a"))), true, false, false);
            b->add(new ZCLucenePhraseQuery, true, false, false);
            return b;
        },
        [] { return ZCLuceneTermQuery(ZCLuceneTerm(L1("g"), L1("b"))); },
        [](ZCLuceneQuery &q) { EXPECT_TRUE(q.instanceOf(L1("BooleanQuery"))); });
}

TEST(ZCLuceneOwnership, HandedOverHandlesGoWithTheirNewOwner)
{
    // The handed-over handle is destroyed before, with and after its new owner.
    for (int when = 0; when < 3; ++when) {
        auto *reader = new ZCLuceneStringReader(L1("text"));
        ZCLuceneReader keep(*reader);
        auto *field = new ZCLuceneField(L1("f"), reader, ZCLuceneField::IndexTokenized);
        auto *doc = new ZCLuceneDocument;
        doc->add(field);
        ZCLuceneDocument copy(*doc);
        if (when == 0)
            delete doc;
        copy = ZCLuceneDocument();
        if (when == 1)
            delete doc;
        EXPECT_NE(ZCLuceneReaderAccess::constRecord(keep)->reader(), nullptr);
        if (when == 2)
            delete doc;
    }
    for (int when = 0; when < 2; ++when) {
        auto *sub = new ZCLuceneTermQuery(ZCLuceneTerm(L1("f"), L1("a")));
        ZCLuceneQuery outside(*sub);
        auto *b = new ZCLuceneBooleanQuery;
        b->add(sub, true, true, false);
        ZCLuceneBooleanQuery copy(*b);
        if (when == 0) {
            delete b;
            EXPECT_EQ(copy.getClauseCount(), 1u);
        } else {
            copy = ZCLuceneBooleanQuery();
            delete b;
        }
    }
}
