#include "corelib/text/zstring.h"
#include "positioning/zgeoaddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const ZString &s) { return s.toUtf8().constData(); }
ZString z(const char *s) { return ZString::fromUtf8(s); }

struct Fields
{
    const char *code, *street, *district, *city, *state, *postalCode, *country;
};

ZGeoAddress make(const Fields &f)
{
    ZGeoAddress a;
    a.setCountryCode(z(f.code));
    a.setStreet(z(f.street));
    a.setDistrict(z(f.district));
    a.setCity(z(f.city));
    a.setState(z(f.state));
    a.setPostalCode(z(f.postalCode));
    a.setCountry(z(f.country));
    return a;
}

TEST(ZGeoAddress, GeneratedTextByCountry)
{
    struct Case { Fields fields; const char *text; };
    const Case cases[] = {
        { { "USA", "1 Main St", "", "Springfield", "IL", "62701", "United States" },
          "1 Main St<br/>Springfield, IL 62701<br/>United States" },
        { { "USA", "1 Main St", "", "", "IL", "62701", "United States" }, "1 Main St<br/>IL 62701<br/>United States" },
        { { "USA", "1 Main St", "", "Springfield", "IL", "", "United States" },
          "1 Main St<br/>Springfield, IL<br/>United States" },
        { { "usa", "1 Main St", "", "Springfield", "IL", "62701", "United States" },
          "1 Main St<br/>62701 Springfield<br/>United States" },
        { { "", "", "", "", "", "", "Norway" }, "Norway" },
        { { "HKG", "8 Finance St", "Central", "Hong Kong", "", "", "China" }, "8 Finance St<br/>Central<br/>Hong Kong" },
        { { "AUS", "1 George St", "", "Sydney", "NSW", "2000", "Australia" },
          "1 George St<br/>Sydney NSW 2000<br/>Australia" },
        { { "AUS", "1 George St", "The Rocks", "Sydney", "NSW", "2000", "Australia" },
          "1 George St<br/>The Rocks NSW 2000<br/>Australia" },
        { { "BRA", "Rua A 1", "Centro", "Rio", "RJ", "20000", "Brasil" }, "Rua A 1<br/>Centro Rio-RJ 20000<br/>Brasil" },
        { { "OMN", "Way 1", "Qurum", "", "", "", "Oman" }, "Way 1<br/>Qurum, Oman" },
        { { "OMN", "Way 1", "Qurum", "Muscat", "", "112", "Oman" }, "Way 1<br/>Qurum, 112, Muscat, Oman" },
        { { "CHN", "1 Road", "", "Beijing", "BJ", "100000", "China" }, "1 Road, Beijing<br/>100000 BJ<br/>China" },
        { { "MYS", "Jalan 1", "", "KL", "WP", "50000", "Malaysia" }, "Jalan 1<br/>50000 KL<br/>WP<br/>Malaysia" },
        { { "GBR", "10 Downing St", "", "London", "", "SW1A 2AA", "" }, "10 Downing St<br/>London, SW1A 2AA" },
        { { "FRA", "", "", "", "", "", "" }, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZGeoAddress a = make(c.fields);
        EXPECT_EQ(str(a.text()), c.text);
        EXPECT_TRUE(a.isTextGenerated());
    }
}

TEST(ZGeoAddress, ExplicitTextAndEquality)
{
    ZGeoAddress a;
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(a.isTextGenerated());
    EXPECT_TRUE(a.text().isEmpty());

    ZGeoAddress b = make({ "USA", "1 Main St", "", "Springfield", "IL", "62701", "United States" });
    ZGeoAddress c = make({ "USA", "1 Main St", "", "Springfield", "IL", "62701", "United States" });
    EXPECT_EQ(b, c);
    c.setText(b.text());
    EXPECT_FALSE(c.isTextGenerated());
    EXPECT_EQ(b, c);
    c.setText(z("elsewhere"));
    EXPECT_EQ(str(c.text()), "elsewhere");
    EXPECT_NE(b, c);
    c.setText(ZString());
    EXPECT_TRUE(c.isTextGenerated());
    c.setCounty(z("Sangamon"));
    EXPECT_NE(b, c);
    EXPECT_EQ(c.text(), b.text());

    ZGeoAddress onlyText;
    onlyText.setText(z("x"));
    EXPECT_FALSE(onlyText.isEmpty());

    ZGeoAddress copy = b;
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(str(b.street()), "1 Main St");
}

} // namespace
