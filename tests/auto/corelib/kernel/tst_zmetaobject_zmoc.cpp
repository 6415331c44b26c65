// The generator's parser on headers it must refuse (with the line of the fault) and on
// constructs it must read; the generated code itself is tested through the reader.

#include "generator.h"
#include "parser.h"

#include <gtest/gtest.h>

namespace {

struct BadHeader
{
    const char *source;
    int line;
    const char *message;
};

} // namespace

TEST(ZMetaObjectZmoc, ErrorsNameTheLine)
{
    const BadHeader cases[] = {
        { "class A {\n  Z_GADGET\n  Z_PROPERTY(int x WRITE setX)\n};", 3, "neither READ nor MEMBER" },
        { "class A {\n  Z_GADGET\n  Z_PROPERTY(int x READ x BOGUS y)\n};", 3, "Unknown attribute 'BOGUS'" },
        { "class A {\n  Z_GADGET\n  Z_PROPERTY(x READ x)\n};", 3, "expected a type and a name" },
        { "class A {\n  Z_GADGET\n\n  Z_ENUM(Missing)\n};", 4, "Missing is not declared" },
        { "class A : public B {\n  Z_OBJECT\n  Z_PROPERTY(int x READ x NOTIFY xChanged)\n};", 3,
          "NOTIFY signal 'xChanged'" },
        { "class A {\n  Z_GADGET\nZ_SIGNALS:\n  void changed();\n};", 4, "Signals need Z_OBJECT" },
        { "class A {\npublic Z_SLOTS:\n  void f();\n};", 1, "lacks Z_OBJECT or Z_GADGET" },
        { "class A {\n  Z_GADGET\n  Z_GADGET\n};", 3, "Duplicate Z_GADGET" },
        { "class A {\n  Z_GADGET\npublic:\n  Z_INVOKABLE f(int);\n};", 4, "lacks a return type" },
        { "class A {\n  Z_GADGET\npublic:\n  Z_INVOKABLE void f(int, );\n};", 4, "Empty parameter" },
        { "class A {\n  Z_GADGET\n  Z_CLASSINFO(\"a\")\n};", 3, "two string literals" },
        { "class A {\n  Z_GADGET\n  Z_PROPERTY(int x READ x CONSTANT WRITE setX)\n};", 3, "CONSTANT" },
        { "class A {\n  Z_GADGET\n  Z_REVISION(0) Z_INVOKABLE void f();\n};", 3, "positive" },
        { "class A {\n  Z_GADGET\n  const char *s = \"open;\n};", 3, "Unterminated literal" },
        { "class A {\n  Z_GADGET\n", 1, "Unterminated class declaration A" },
        { "class A {\n  Z_GADGET\n  Z_INVOKABLE void f(", 3, "Unbalanced '('" },
        { "Z_OBJECT", 1, "outside a class" },
        { "\n\nZ_NAMESPACE", 3, "outside a namespace" },
        { "class A : public B {\n  Z_OBJECT\nZ_SIGNALS:\n  int changed();\n};", 4, "must return void" },
        { "}", 1, "Unbalanced" },
    };
    for (const BadHeader &c : cases) {
        SCOPED_TRACE(c.source);
        try {
            zmoc::parse(c.source);
            ADD_FAILURE() << "accepted";
        } catch (const zmoc::Error &e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ZMetaObjectZmoc, ReadsDeclarationsAroundTheMarkers)
{
    const char *source = R"(
#include "something.h"
#define MACRO(x) \
    class Fake { Z_GADGET };
namespace Outer { namespace Inner {
class Z_CORE_EXPORT Widget final : public Base<int, float>, private Other
{
    Z_OBJECT
    // Z_PROPERTY(int commented READ x)
    /* Z_SIGNALS: */
public:
    struct Nested { int a; };
    template <typename T> T convert(T t) { return t; }
    using Alias = int;
    friend class Friend;
    enum class Level : short { Low, High = 5 };
    Z_ENUM(Level)
    Widget(int a = (1, 2)) : m(a) { if (a) { m = 0; } }
Z_SIGNALS:
    void changed(const ZString &text, int = 3) const;
    void moved(struct Point p);
public Z_SLOTS:
    virtual void update(unsigned long long v, const char *name = "x,y") override;
    static void quit();
private:
    int m;
};
}
}
class Plain { int x; void f(); };
struct Data;
)";
    const std::vector<zmoc::ClassDef> classes = zmoc::parse(source);
    ASSERT_EQ(classes.size(), 1u);
    const zmoc::ClassDef &c = classes[0];
    EXPECT_EQ(c.qualifiedName, "Outer::Inner::Widget");
    EXPECT_EQ(c.kind, zmoc::ClassDef::Object);
    EXPECT_EQ(c.superClass, "Base < int , float >");
    EXPECT_EQ(c.signalCount, 3);
    ASSERT_EQ(c.methods.size(), 6u);
    EXPECT_EQ(c.methods[0].name, "changed");
    EXPECT_EQ(c.methods[0].argc, 2);
    EXPECT_TRUE(c.methods[0].isConst);
    EXPECT_EQ(c.methods[0].arguments[0].type, "ZString");
    EXPECT_EQ(c.methods[0].arguments[0].name, "text");
    EXPECT_EQ(c.methods[0].arguments[1].name, "");
    EXPECT_TRUE(c.methods[1].cloned);
    EXPECT_EQ(c.methods[1].argc, 1);
    EXPECT_EQ(c.methods[2].arguments[0].type, "Point");
    EXPECT_EQ(c.methods[3].name, "update");
    EXPECT_EQ(c.methods[3].arguments[0].type, "unsigned long long");
    EXPECT_EQ(c.methods[3].arguments[1].type, "const char*");
    EXPECT_EQ(c.methods[3].argc, 2);
    EXPECT_EQ(c.methods[4].name, "update");
    EXPECT_EQ(c.methods[4].argc, 1);
    EXPECT_EQ(c.methods[5].name, "quit");
    EXPECT_EQ(c.methods[5].kind, zmoc::FunctionDef::Slot);
    ASSERT_EQ(c.enums.size(), 1u);
    EXPECT_TRUE(c.enums[0].isScoped);
    EXPECT_EQ(c.enums[0].keys, (std::vector<std::string>{ "Low", "High" }));
    EXPECT_TRUE(c.constructors.empty());

    // The writer names the registry's enumerators for built-in types.
    const std::string code = zmoc::generate(classes, "widget.h");
    EXPECT_NE(code.find("ZMetaType::ULongLong"), std::string::npos);
    EXPECT_NE(code.find("uint(Outer::Inner::Widget::Level::High)"), std::string::npos);
    EXPECT_NE(code.find("const ZMetaObject Outer::Inner::Widget::staticMetaObject"), std::string::npos);
}
