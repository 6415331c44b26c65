#include "corelib/tools/zcommandlineoption.h"
#include "corelib/tools/zcommandlineoption_p.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZStringList toList(const std::vector<std::string> &items)
{
    ZStringList list;
    for (const std::string &item : items)
        list.append(ZString::fromUtf8(item.c_str()));
    return list;
}

std::vector<std::string> fromList(const ZStringList &list)
{
    std::vector<std::string> items;
    for (const ZString &s : list)
        items.push_back(s.toStdString());
    return items;
}

const char emptyNames[] = "ZCommandLineOption: Options must have at least one name";
const char emptyName[] = "ZCommandLineOption: Option names cannot be empty";
const char dashName[] = "ZCommandLineOption: Option names cannot start with a '-'";
const char slashName[] = "ZCommandLineOption: Option names cannot start with a '/'";
const char equalsName[] = "ZCommandLineOption: Option names cannot contain a '='";

struct NameCase
{
    const char *what;
    std::vector<std::string> given;
    std::vector<std::string> kept;
    std::vector<std::string> warnings;
};

const NameCase nameCases[] = {
    { "refused names warn in list order", { "a", "-b", "c=d", "", "/e" }, { "a" },
      { dashName, equalsName, emptyName, slashName } },
    { "no names at all", {}, {}, { emptyNames } },
    { "inner dash is fine", { "dry-run" }, { "dry-run" }, {} },
    { "a lone dash", { "-" }, {}, { dashName } },
    { "dash wins over equals", { "-a=b" }, {}, { dashName } },
    { "slash wins over equals", { "/a=b" }, {}, { slashName } },
    { "equals anywhere", { "=a", "a=" }, {}, { equalsName, equalsName } },
    { "inner slash is fine", { "a/b" }, { "a/b" }, {} },
    { "blanks, case and repeats stay", { "with blank", "A", "a", "a" },
      { "with blank", "A", "a", "a" }, {} },
    { "every name refused", { "", "-x" }, {}, { emptyName, dashName } },
};

} // namespace

TEST(ZCommandLineOption, NameCheck)
{
    for (const NameCase &c : nameCases) {
        SCOPED_TRACE(c.what);
        ZoTest::WarningCapture warnings;
        const ZCommandLineOption option(toList(c.given));
        EXPECT_EQ(fromList(option.names()), c.kept);
        EXPECT_EQ(warnings.seen, c.warnings);
    }
}

TEST(ZCommandLineOption, SingleNameConstructorChecksTheName)
{
    ZoTest::WarningCapture warnings;
    const ZCommandLineOption bad(ZString::fromLatin1("-x"), ZString::fromLatin1("desc"),
                                 ZString::fromLatin1("val"));
    EXPECT_TRUE(bad.names().isEmpty());
    EXPECT_EQ(warnings.seen, std::vector<std::string>{ dashName });
    // The rest of the option is still built.
    EXPECT_EQ(bad.description().toStdString(), "desc");
    EXPECT_EQ(bad.valueName().toStdString(), "val");

    const ZCommandLineOption good(ZString::fromLatin1("x"));
    EXPECT_EQ(fromList(good.names()), std::vector<std::string>{ "x" });
    EXPECT_TRUE(good.valueName().isEmpty());
    EXPECT_TRUE(good.description().isEmpty());
    EXPECT_TRUE(good.defaultValues().isEmpty());
}

TEST(ZCommandLineOption, ConstructorFieldsAndDefaults)
{
    ZCommandLineOption option(toList({ "o", "output" }), ZString::fromLatin1("Write here."),
                              ZString::fromLatin1("file"), ZString::fromLatin1("out.txt"));
    EXPECT_EQ(fromList(option.names()), (std::vector<std::string>{ "o", "output" }));
    EXPECT_EQ(option.description().toStdString(), "Write here.");
    EXPECT_EQ(option.valueName().toStdString(), "file");
    EXPECT_EQ(fromList(option.defaultValues()), std::vector<std::string>{ "out.txt" });

    // An empty default means none, not one empty value.
    option.setDefaultValue(ZString());
    EXPECT_TRUE(option.defaultValues().isEmpty());
    option.setDefaultValue(ZString::fromLatin1(""));
    EXPECT_TRUE(option.defaultValues().isEmpty());

    // The list form is taken unchanged, empty entries included.
    option.setDefaultValues(toList({ "", "b", "b" }));
    EXPECT_EQ(fromList(option.defaultValues()), (std::vector<std::string>{ "", "b", "b" }));

    const ZCommandLineOption noDefault(toList({ "q" }), ZString(), ZString(), ZString());
    EXPECT_TRUE(noDefault.defaultValues().isEmpty());
}

TEST(ZCommandLineOption, CopiesShareUntilChanged)
{
    using P = ZCommandLineOptionPrivate;
    ZCommandLineOption original(ZString::fromLatin1("a"), ZString::fromLatin1("first"));
    ZCommandLineOption copy(original);
    EXPECT_EQ(P::get(copy), P::get(original));
    EXPECT_EQ(P::get(original)->ref.load(), 2);

    copy.setDescription(ZString::fromLatin1("second"));
    EXPECT_NE(P::get(copy), P::get(original));
    EXPECT_EQ(P::get(original)->ref.load(), 1);
    EXPECT_EQ(P::get(copy)->ref.load(), 1);
    EXPECT_EQ(original.description().toStdString(), "first");
    EXPECT_EQ(copy.description().toStdString(), "second");
    // The detached copy kept everything else.
    EXPECT_EQ(fromList(copy.names()), std::vector<std::string>{ "a" });

    // Each setter detaches.
    ZCommandLineOption a(original), b(original), c(original);
    a.setValueName(ZString::fromLatin1("v"));
    b.setDefaultValue(ZString::fromLatin1("d"));
    c.setDefaultValues(toList({ "x" }));
    EXPECT_TRUE(original.valueName().isEmpty());
    EXPECT_TRUE(original.defaultValues().isEmpty());
    EXPECT_EQ(P::get(original)->ref.load(), 1);

    // A sole owner changes its record in place.
    const P *before = P::get(a);
    a.setDescription(ZString::fromLatin1("again"));
    EXPECT_EQ(P::get(a), before);
}

TEST(ZCommandLineOption, AssignmentAndSwap)
{
    using P = ZCommandLineOptionPrivate;
    ZCommandLineOption a(ZString::fromLatin1("a"));
    ZCommandLineOption b(ZString::fromLatin1("b"));
    const P *pb = P::get(b);

    a = b;
    EXPECT_EQ(P::get(a), pb);
    EXPECT_EQ(pb->ref.load(), 2);

    ZCommandLineOption &self = a;
    a = self;
    EXPECT_EQ(P::get(a), pb);
    EXPECT_EQ(pb->ref.load(), 2);

    ZCommandLineOption c(ZString::fromLatin1("c"));
    const P *pc = P::get(c);
    a.swap(c);
    EXPECT_EQ(P::get(a), pc);
    EXPECT_EQ(P::get(c), pb);

    ZCommandLineOption d(ZString::fromLatin1("d"));
    const P *pd = P::get(d);
    d = std::move(a); // exchanges the records
    EXPECT_EQ(P::get(d), pc);
    EXPECT_EQ(P::get(a), pd);
    EXPECT_EQ(fromList(d.names()), std::vector<std::string>{ "c" });
}
