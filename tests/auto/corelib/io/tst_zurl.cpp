#include "corelib/io/zurl.h"

#include "../../../shared/messagecapture.h"
#include "tst_zurl_helpers.h"

#include <gtest/gtest.h>

using namespace UrlTest;

namespace {

const char *const absent = nullptr;

struct ParseCase {
    const char *input;
    const char *scheme;
    const char *userName;
    const char *password;
    const char *host;
    int port;
    const char *path;
    const char *query;     // nullptr: no query
    const char *fragment;  // nullptr: no fragment
    bool valid;
};

// Lenient parsing: how the text splits into components, and what is repaired.
const ParseCase lenientCases[] = {
    { "s:", "s", absent, absent, absent, -1, "", absent, absent, true },
    { "s://", "s", absent, absent, "", -1, "", absent, absent, true },
    { "1ab:c", "", absent, absent, absent, -1, "1ab:c", absent, absent, false },
    { "+ab:c", "+ab", absent, absent, absent, -1, "c", absent, absent, true },
    { ":a", "", absent, absent, absent, -1, ":a", absent, absent, false },
    { "HtTp://h/", "http", absent, absent, "h", -1, "/", absent, absent, true },
    { "a:b?c:d#e", "a", absent, absent, absent, -1, "b", "c:d", "e", true },
    { "a?b:c", "", absent, absent, absent, -1, "a", "b:c", absent, true },
    { "s://h:65535", "s", absent, absent, "h", 65535, "", absent, absent, true },
    { "s://h:0/", "s", absent, absent, "h", 0, "/", absent, absent, true },
    { "s://h:", "s", absent, absent, "h", -1, "", absent, absent, false },
    { "s://h:65536", "s", absent, absent, "h", -1, "", absent, absent, false },
    { "s://h:8a", "s", absent, absent, "h", -1, "", absent, absent, false },
    { "s://u:p:q@h", "s", "u", "p:q", "h", -1, "", absent, absent, true },
    { "s://u@h", "s", "u", absent, "h", -1, "", absent, absent, true },
    { "s://u:@h", "s", "u", "", "h", -1, "", absent, absent, true },
    { "s://h/a b", "s", absent, absent, "h", -1, "/a b", absent, absent, true },
    { "s://h/%zz", "s", absent, absent, "h", -1, "/%25zz", absent, absent, true },
    // Escapes of unreserved characters and of the component's own delimiters decode;
    // a "%2F" in a path stays, while in a user name it becomes "/".
    { "s://%75%2F@h/%61%2F%3F", "s", "u/", absent, "h", -1, "/a%2F?", absent, absent, true },
    { "s://h/p?a%23b#c%23d", "s", absent, absent, "h", -1, "/p", "a#b", "c%23d", true },
    { "s://h/a\x7f`", "s", absent, absent, "h", -1, "/a%7F%60", absent, absent, true },
    { "s://h?#", "s", absent, absent, "h", -1, "", "", "", true },
    { "s://h#f?q", "s", absent, absent, "h", -1, "", absent, "f?q", true },
    { "s:/a:b", "s", absent, absent, absent, -1, "/a:b", absent, absent, true },
    { "/a:b", "", absent, absent, absent, -1, "/a:b", absent, absent, true },
    { "a/b:c", "", absent, absent, absent, -1, "a/b:c", absent, absent, true },
    { "s://h/\xc3\xa9%C3%A9", "s", absent, absent, "h", -1, "/\xc3\xa9\xc3\xa9", absent, absent, true },
};

class ZUrlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ZUrlParse, SplitsComponents)
{
    const ParseCase &c = GetParam();
    const ZUrl url(z(c.input));
    SCOPED_TRACE(c.input);
    EXPECT_EQ(url.scheme().toStdString(), c.scheme);
    EXPECT_EQ(url.userName().toStdString(), c.userName ? c.userName : "");
    EXPECT_EQ(url.password().toStdString(), c.password ? c.password : "");
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.path().toStdString(), c.path);
    EXPECT_EQ(url.hasQuery(), c.query != nullptr);
    EXPECT_EQ(s(url.query()), s(z(c.query)));
    EXPECT_EQ(url.hasFragment(), c.fragment != nullptr);
    EXPECT_EQ(s(url.fragment()), s(z(c.fragment)));
    EXPECT_EQ(url.isValid(), c.valid) << s(url.errorString());
    EXPECT_EQ(url.isRelative(), url.scheme().isEmpty());
    if (c.valid) {
        // The host is present exactly when the text has an authority.
        EXPECT_EQ(s(url.toString()).find("//") != std::string::npos, c.host != nullptr);
        EXPECT_EQ(url.host().toStdString(), c.host ? c.host : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Lenient, ZUrlParse, ::testing::ValuesIn(lenientCases));

TEST(ZUrl, EmptyTextGivesEmptyInvalidUrlWithoutError)
{
    for (const ZUrl &url : { ZUrl(), ZUrl(ZString()), ZUrl(z("")) }) {
        EXPECT_TRUE(url.isEmpty());
        EXPECT_FALSE(url.isValid());
        EXPECT_TRUE(url.errorString().isEmpty());
        EXPECT_TRUE(url.toString().isNull());
        EXPECT_TRUE(url.scheme().isNull());
        EXPECT_TRUE(url.path().isNull());
        EXPECT_EQ(url.port(42), 42);
    }
    ZUrl url(z("s://h/p"));
    url = z("");
    EXPECT_TRUE(url.isEmpty());
    EXPECT_TRUE(url.isDetached());
}

struct ErrorCase {
    const char *input;
    ZUrl::ParsingMode mode;
    const char *error;  // the whole errorString
};

// One case per error code that parsing can give, with the exact text.
const ErrorCase parseErrors[] = {
    { "s://h/a b", ZUrl::ValidatingMode,
      "Invalid path (character ' ' not permitted); source was \"s://h/a b\"; scheme = \"s\", host = \"h\", path = \"/a b\"" },
    { "s://h/%zz", ZUrl::ValidatingMode,
      "Invalid path (character '%' not permitted); source was \"s://h/%zz\"; scheme = \"s\", host = \"h\", path = \"/%25zz\"" },
    { "s:p?a b", ZUrl::ValidatingMode,
      "Invalid query (character ' ' not permitted); source was \"s:p?a b\"; scheme = \"s\", path = \"p\", query = \"a b\"" },
    { "s:p#a{", ZUrl::ValidatingMode,
      "Invalid fragment (character '{' not permitted); source was \"s:p#a{\"; scheme = \"s\", path = \"p\", fragment = \"a{\"" },
    { "s://h:", ZUrl::LenientMode,
      "Port field was empty; source was \"s://h:\"; scheme = \"s\", host = \"h\"" },
    { "s://h:65536/", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"s://h:65536/\"; scheme = \"s\", host = \"h\", path = \"/\"" },
    { "s://h:99999999999999999999/", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"s://h:99999999999999999999/\"; scheme = \"s\", host = \"h\", path = \"/\"" },
    // Validating: a bad port clears the authority but keeps the (empty) host present.
    { "s://u@h:8a/", ZUrl::ValidatingMode,
      "Invalid port or port number out of range; source was \"s://u@h:8a/\"; scheme = \"s\", host = \"\", path = \"/\"" },
    { "s://u:p w@h/", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"s://u:****@h/\"; scheme = \"s\", host = \"\", path = \"/\"" },
    { "s://u w:p@h/", ZUrl::ValidatingMode,
      "Invalid user name (character ' ' not permitted); source was \"s://u w:****@h/\"; scheme = \"s\", host = \"\", path = \"/\"" },
    { "1ab:c", ZUrl::LenientMode,
      "Relative URL's path component contains ':' before any '/'; source was \"1ab:c\"; path = \"1ab:c\"" },
    { ":a", ZUrl::LenientMode,
      "Relative URL's path component contains ':' before any '/'; source was \":a\"; path = \":a\"" },
};

class ZUrlParseError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ZUrlParseError, HasExactText)
{
    const ErrorCase &c = GetParam();
    const ZUrl url(z(c.input), c.mode);
    EXPECT_FALSE(url.isValid());
    EXPECT_EQ(s(url.errorString()), c.error);
    EXPECT_TRUE(url.toString().isNull());
}

INSTANTIATE_TEST_SUITE_P(Codes, ZUrlParseError, ::testing::ValuesIn(parseErrors));

TEST(ZUrl, LenientModeAcceptsWhatValidatingRejects)
{
    for (const char *text : { "s://h/a b", "s://h/p?a b", "s://h/p#a{", "s://u v@h/" }) {
        EXPECT_TRUE(ZUrl(z(text)).isValid()) << text;
        EXPECT_FALSE(ZUrl(z(text), ZUrl::ValidatingMode).isValid()) << text;
    }
    // A bad port is recorded leniently without dropping the rest of the authority.
    const ZUrl lenient(z("s://u@h:x/"));
    EXPECT_EQ(s(lenient.userName()), "u");
    EXPECT_EQ(s(lenient.host()), "h");
    const ZUrl strict(z("s://u@h:x/"), ZUrl::ValidatingMode);
    EXPECT_TRUE(strict.userName().isNull());
    EXPECT_TRUE(strict.host().isEmpty());
}

TEST(ZUrl, SetterErrorsHaveExactText)
{
    ZUrl url(z("s://h"));
    url.setPort(70000);
    EXPECT_EQ(s(url.errorString()),
              "Invalid port or port number out of range; source was \"70000\"; scheme = \"s\", host = \"h\"");
    EXPECT_EQ(url.port(), -1);
    url.setPort(-2);
    EXPECT_EQ(errorHead(url), "Invalid port or port number out of range");
    url.setPort(65535);
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.port(), 65535);
    url.setPort(-1);
    EXPECT_EQ(url.port(), -1);

    ZUrl scheme(z("http://h/"));
    scheme.setScheme(z("a b"));
    EXPECT_EQ(s(scheme.errorString()),
              "Invalid scheme (character ' ' not permitted); source was \"a b\"; scheme = \"\", host = \"h\", path = \"/\"");

    ZUrl relative;
    relative.setHost(z("h"));
    relative.setPath(z("p"));
    EXPECT_EQ(s(relative.errorString()),
              "Path component is relative and authority is present; source was \"p\"; host = \"h\", path = \"p\"");

    ZUrl colon;
    colon.setPath(z("a:b"));
    EXPECT_EQ(s(colon.errorString()),
              "Relative URL's path component contains ':' before any '/'; source was \"a:b\"; path = \"a:b\"");

    ZUrl info(z("s://h"));
    info.setUserInfo(z(" u"), ZUrl::ValidatingMode);
    EXPECT_EQ(s(info.errorString()),
              "Invalid user name (character ' ' not permitted); source was \" u\"; scheme = \"s\", host = \"h\"");
    EXPECT_TRUE(info.userName().isNull());
}

TEST(ZUrl, ErrorTextLeavesOutThePassword)
{
    ZUrl url(z("s://u:secret@h/p"));
    url.setPort(70000);
    const std::string text = s(url.errorString());
    EXPECT_EQ(text, "Invalid port or port number out of range; source was \"70000\"; scheme = \"s\", "
                    "userinfo = \"u\", host = \"h\", path = \"/p\"");
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // Only the password goes: a password without user name leaves an empty user info.
    ZUrl noUser(z("s://:secret@h/p"));
    noUser.setPort(-5);
    EXPECT_NE(s(noUser.errorString()).find("userinfo = \"\""), std::string::npos);
    EXPECT_EQ(s(noUser.errorString()).find("secret"), std::string::npos);
}

enum class Source { Parse, Authority, UserInfo, Password };

struct PasswordMaskCase {
    Source source;
    const char *input;
    ZUrl::ParsingMode mode;
    const char *error;  // the whole errorString
};

// Every way a password can reach the quoted source: it shows as one fixed mask, the
// rest of the text is as it was, and a rejected password character is not quoted.
const PasswordMaskCase passwordMaskCases[] = {
    { Source::Parse, "s://u:secret@h:x/", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"s://u:****@h:x/\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"h\", path = \"/\"" },
    { Source::Parse, "s://u:secret@h:x/", ZUrl::ValidatingMode,
      "Invalid port or port number out of range; source was \"s://u:****@h:x/\"; scheme = \"s\", "
      "host = \"\", path = \"/\"" },
    // Later colons belong to the password; the mask does not tell its length, not even 0.
    { Source::Parse, "s://u:se:cret@h:x/", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"s://u:****@h:x/\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"h\", path = \"/\"" },
    { Source::Parse, "s://u:@h:x/", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"s://u:****@h:x/\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"h\", path = \"/\"" },
    { Source::Parse, "s://u:sec ret@h/", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"s://u:****@h/\"; scheme = \"s\", "
      "host = \"\", path = \"/\"" },
    // Errors after the password still quote their own character.
    { Source::Parse, "s://u:secret@h/a b", ZUrl::ValidatingMode,
      "Invalid path (character ' ' not permitted); source was \"s://u:****@h/a b\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"h\", path = \"/a b\"" },
    { Source::Parse, "s://u:secret@[::1/?q#f", ZUrl::LenientMode,
      "Expected ']' to match '[' in hostname; source was \"s://u:****@[::1/?q#f\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"\", path = \"/\", query = \"q\", fragment = \"f\"" },
    { Source::Parse, "//u:secret@h:x", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"//u:****@h:x\"; userinfo = \"u\", host = \"h\"" },
    { Source::Authority, "u:secret@h:x", ZUrl::LenientMode,
      "Invalid port or port number out of range; source was \"u:****@h:x\"; scheme = \"s\", "
      "userinfo = \"u\", host = \"h\"" },
    { Source::Authority, "u:sec ret@h", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"u:****@h\"; scheme = \"s\", host = \"\"" },
    // Validation quotes the untrimmed text; everything after its first ':' is masked.
    { Source::UserInfo, "u:sec ret", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"u:****\"; scheme = \"s\", host = \"h\"" },
    { Source::UserInfo, " u:secret ", ZUrl::ValidatingMode,
      "Invalid user name (character ' ' not permitted); source was \" u:****\"; scheme = \"s\", host = \"h\"" },
    { Source::UserInfo, "u w:secret", ZUrl::ValidatingMode,
      "Invalid user name (character ' ' not permitted); source was \"u w:****\"; scheme = \"s\", host = \"h\"" },
    { Source::Password, "se cret", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"****\"; scheme = \"s\", "
      "userinfo = \"\", host = \"h\"" },
    { Source::Password, "secret:", ZUrl::ValidatingMode,
      "Invalid password (character '*' not permitted); source was \"****\"; scheme = \"s\", "
      "userinfo = \"\", host = \"h\"" },
};

class ZUrlPasswordMask : public ::testing::TestWithParam<PasswordMaskCase> {};

TEST_P(ZUrlPasswordMask, ErrorTextMasksThePassword)
{
    const PasswordMaskCase &c = GetParam();
    ZUrl url;
    if (c.source == Source::Parse) {
        url.setUrl(z(c.input), c.mode);
    } else {
        url.setUrl(z("s://h"));
        if (c.source == Source::Authority)
            url.setAuthority(z(c.input), c.mode);
        else if (c.source == Source::UserInfo)
            url.setUserInfo(z(c.input), c.mode);
        else
            url.setPassword(z(c.input), c.mode);
    }
    EXPECT_FALSE(url.isValid());
    const std::string text = s(url.errorString());
    EXPECT_EQ(text, c.error);
    for (const char *secret : { "secret", "sec ret", "se:cret", "se cret", "cret" })
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

INSTANTIATE_TEST_SUITE_P(Sources, ZUrlPasswordMask, ::testing::ValuesIn(passwordMaskCases));

TEST(ZUrl, SettersDropThePreviousError)
{
    ZUrl url(z("s://h:x/"));
    ASSERT_FALSE(url.isValid());
    url.setFragment(z("f"));
    EXPECT_TRUE(url.isValid()) << s(url.errorString());
    EXPECT_EQ(s(url.toString()), "s://h/#f");

    ZUrl colon;
    colon.setPath(z("a:b"));
    ASSERT_FALSE(colon.isValid());
    colon.setScheme(z("s"));
    EXPECT_TRUE(colon.isValid()); // judged by its present components alone
}

enum class Setter { UserName, Password, Path, Query, Fragment, UserInfo };

struct SetterCase {
    Setter setter;
    const char *input;
    ZUrl::ParsingMode mode;
    const char *stored;    // getter with options 0; nullptr when absent
    const char *url;       // toString afterwards, nullptr when invalid
};
// A rejected component is cleared and its error kept, so the URL is invalid until the next setter.

void apply(ZUrl &url, Setter setter, const ZString &text, ZUrl::ParsingMode mode)
{
    switch (setter) {
    case Setter::UserName: url.setUserName(text, mode); break;
    case Setter::Password: url.setPassword(text, mode); break;
    case Setter::Path: url.setPath(text, mode); break;
    case Setter::Query: url.setQuery(text, mode); break;
    case Setter::Fragment: url.setFragment(text, mode); break;
    case Setter::UserInfo: url.setUserInfo(text, mode); break;
    }
}

ZString read(const ZUrl &url, Setter setter)
{
    switch (setter) {
    case Setter::UserName: return url.userName();
    case Setter::Password: return url.password();
    case Setter::Path: return url.path();
    case Setter::Query: return url.query();
    case Setter::Fragment: return url.fragment();
    case Setter::UserInfo: return url.userInfo();
    }
    return ZString();
}

// Each setter in each mode, on the URL s://h/p.
const SetterCase setterCases[] = {
    { Setter::UserName, "a%b", ZUrl::DecodedMode, "a%25b", "s://a%25b@h/p" },
    { Setter::UserName, "a%b", ZUrl::LenientMode, "a%25b", "s://a%25b@h/p" },
    { Setter::UserName, "a%3Ab", ZUrl::LenientMode, "a:b", "s://a%3Ab@h/p" },
    { Setter::UserName, "a:b", ZUrl::ValidatingMode, "", nullptr },
    { Setter::UserName, "a%40b", ZUrl::ValidatingMode, "a@b", "s://a%40b@h/p" },
    { Setter::UserName, nullptr, ZUrl::LenientMode, nullptr, "s://h/p" },
    { Setter::Password, "x@y", ZUrl::LenientMode, "x@y", "s://:x%40y@h/p" },
    { Setter::Password, "x@y", ZUrl::ValidatingMode, "", nullptr },
    { Setter::Password, "x%y", ZUrl::DecodedMode, "x%25y", "s://:x%25y@h/p" },
    { Setter::Path, "/a/./b/../c", ZUrl::LenientMode, "/a/c", "s://h/a/c" },
    { Setter::Path, "/a//b", ZUrl::LenientMode, "/a/b", "s://h/a/b" },
    { Setter::Path, "/a?b", ZUrl::LenientMode, "/a?b", "s://h/a%3Fb" },
    { Setter::Path, "/a b", ZUrl::ValidatingMode, "", nullptr },
    { Setter::Path, "/100%", ZUrl::DecodedMode, "/100%25", "s://h/100%25" },
    { Setter::Path, "/a%2Fb", ZUrl::DecodedMode, "/a%252Fb", "s://h/a%252Fb" },
    { Setter::Query, nullptr, ZUrl::LenientMode, nullptr, "s://h/p" },
    { Setter::Query, "", ZUrl::LenientMode, "", "s://h/p?" },
    { Setter::Query, "a=b#c", ZUrl::LenientMode, "a=b#c", "s://h/p?a=b%23c" },
    { Setter::Query, "a b", ZUrl::ValidatingMode, "", nullptr },
    { Setter::Fragment, "a#b", ZUrl::LenientMode, "a#b", "s://h/p#a#b" },
    { Setter::Fragment, "%", ZUrl::DecodedMode, "%25", "s://h/p#%25" },
    { Setter::Fragment, nullptr, ZUrl::LenientMode, nullptr, "s://h/p" },
    { Setter::UserInfo, "  u  ", ZUrl::LenientMode, "u", "s://u@h/p" },
    { Setter::UserInfo, "u:p:q", ZUrl::LenientMode, "u:p:q", "s://u:p:q@h/p" },
    { Setter::UserInfo, "u@v", ZUrl::ValidatingMode, nullptr, nullptr },
    { Setter::UserInfo, "u:p", ZUrl::DecodedMode, nullptr, "s://h/p" },
    { Setter::UserInfo, nullptr, ZUrl::LenientMode, nullptr, "s://h/p" },
};

class ZUrlSetter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(ZUrlSetter, StoresAndWrites)
{
    const SetterCase &c = GetParam();
    ZUrl url(z("s://h/p"));
    ZoTest::WarningCapture warnings;
    apply(url, c.setter, z(c.input), c.mode);
    SCOPED_TRACE(c.input ? c.input : "<null>");
    if (c.stored) {
        EXPECT_EQ(read(url, c.setter).toStdString(), c.stored);
    } else {
        EXPECT_TRUE(read(url, c.setter).isNull());
    }
    EXPECT_EQ(s(url.toString()), s(z(c.url)));
    const bool refused = c.mode == ZUrl::DecodedMode && c.setter == Setter::UserInfo;
    EXPECT_EQ(warnings.seen.size(), refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ZUrlSetter, ::testing::ValuesIn(setterCases));

TEST(ZUrl, ValidatingSettersRecordTheirSection)
{
    const struct { Setter setter; const char *input; const char *head; } cases[] = {
        { Setter::UserName, "a:b", "Invalid user name (character ':' not permitted)" },
        // A rejected password character is not quoted: it is part of the password.
        { Setter::Password, "a/b", "Invalid password (character '*' not permitted)" },
        { Setter::UserInfo, "u:p@", "Invalid password (character '*' not permitted)" },
        { Setter::Path, "/a\\b", "Invalid path (character '\\' not permitted)" },
        { Setter::Query, "a%4", "Invalid query (character '%' not permitted)" },
        { Setter::Fragment, "a\x01", "Invalid fragment (character '\x01' not permitted)" },
    };
    for (const auto &c : cases) {
        ZUrl url(z("s://h/p"));
        apply(url, c.setter, z(c.input), ZUrl::ValidatingMode);
        EXPECT_EQ(errorHead(url), c.head) << c.input;
    }
}

TEST(ZUrl, DecodedModeIsRefusedWhereAmbiguous)
{
    ZoTest::WarningCapture warnings;
    ZUrl url(z("s://h/p"));
    url.setUrl(z("t://g/q"), ZUrl::DecodedMode);
    EXPECT_EQ(s(url.toString()), "s://h/p");
    url.setAuthority(z("g"), ZUrl::DecodedMode);
    EXPECT_EQ(s(url.toString()), "s://h/p");
    ASSERT_EQ(warnings.seen.size(), 2u);
    EXPECT_EQ(warnings.seen[0], "ZUrl: ZUrl::DecodedMode is not permitted when parsing a full URL");
    EXPECT_EQ(warnings.seen[1], "ZUrl::setAuthority(): ZUrl::DecodedMode is not permitted in this function");
    url.setUserInfo(z("u"), ZUrl::DecodedMode);
    EXPECT_EQ(warnings.last(), "ZUrl::setUserInfo(): ZUrl::DecodedMode is not permitted in this function");
}

TEST(ZUrl, SchemeSetter)
{
    ZUrl url(z("s://h/p"));
    url.setScheme(z("FILE"));
    EXPECT_EQ(s(url.scheme()), "file");
    EXPECT_EQ(s(url.toString(ZUrl::LocalFileAsPath)), "/p"); // a local file now
    url.setScheme(ZString());
    EXPECT_TRUE(url.isRelative());
    EXPECT_EQ(s(url.toString()), "//h/p");
    EXPECT_EQ(s(url.toString(ZUrl::LocalFileAsPath)), "//h/p");
    url.setScheme(z("a+b.c-1"));
    EXPECT_EQ(s(url.scheme()), "a+b.c-1");
    url.setScheme(z("1a"));
    EXPECT_EQ(errorHead(url), "Invalid scheme (character '1' not permitted)");
    EXPECT_TRUE(url.scheme().isEmpty());
    EXPECT_FALSE(url.isRelative()); // the rejected scheme stays present
}

TEST(ZUrl, AuthoritySetter)
{
    ZUrl url(z("s://u:p@h:80/x"));
    url.setAuthority(z("v@g:81"));
    EXPECT_EQ(s(url.toString()), "s://v@g:81/x");
    // An empty authority is an empty host; it keeps neither the old host nor port.
    url.setAuthority(z(""));
    EXPECT_EQ(s(url.toString()), "s:///x");
    EXPECT_EQ(url.port(), -1);
    url.setAuthority(ZString());
    EXPECT_EQ(s(url.toString()), "s:/x");
    url.setAuthority(z("a b"), ZUrl::ValidatingMode);
    EXPECT_FALSE(url.isValid());
    EXPECT_TRUE(url.host().isEmpty());
    url.setAuthority(z("h:1:2"));
    EXPECT_EQ(errorHead(url), "Invalid hostname (contains invalid characters)");
}

TEST(ZUrl, CopiesShareUntilWritten)
{
    ZUrl a(z("s://h/p"));
    ZUrl b = a;
    EXPECT_FALSE(a.isDetached());
    b.setPath(z("/q"));
    EXPECT_TRUE(a.isDetached());
    EXPECT_TRUE(b.isDetached());
    EXPECT_EQ(s(a.toString()), "s://h/p");
    EXPECT_EQ(s(b.toString()), "s://h/q");

    // The error record is copied deeply.
    ZUrl bad(z("s://h:x/"));
    ZUrl copy = bad;
    copy.detach();
    bad.setPort(1);
    EXPECT_TRUE(bad.isValid());
    EXPECT_EQ(errorHead(copy), "Invalid port or port number out of range");

    ZUrl moved(std::move(copy));
    EXPECT_FALSE(moved.isValid());
    ZUrl target(z("t:"));
    target = std::move(moved);
    EXPECT_EQ(errorHead(target), "Invalid port or port number out of range");
    a.swap(b);
    EXPECT_EQ(s(a.path()), "/q");
    a.clear();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(s(b.path()), "/p");
}

TEST(ZUrl, PrivateDataWithoutComponentsIsEmpty)
{
    ZUrl url(z("s:"));
    url.setScheme(ZString());
    EXPECT_TRUE(url.isEmpty());
    EXPECT_FALSE(url.isValid());
    url.setPort(1);
    EXPECT_FALSE(url.isEmpty());

    // An empty URL has no error text, even after a rejected port.
    ZUrl fresh;
    fresh.setPort(70000);
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_TRUE(fresh.errorString().isEmpty());
}

} // namespace

// Common schemes are kept as shared read-only strings: writing to a copy, or changing the
// URL, must leave every other URL's scheme alone.
TEST(ZUrl, SchemeCopiesAreIndependent)
{
    const struct
    {
        const char *url;
        const char *scheme;
    } cases[] = {
        {"http://h/", "http"}, {"https://h/", "https"}, {"HTTP://h/", "http"}, {"hTtPs://h/", "https"},
        {"htt://h/", "htt"}, {"httpsx://h/", "httpsx"}, {"httq://h/", "httq"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        ZUrl first(z(c.url));
        const ZUrl second(z(c.url));
        EXPECT_EQ(s(first.scheme()), c.scheme);

        ZString written = first.scheme();
        written[0] = ZChar('x');
        written.append(ZChar('y'));
        EXPECT_EQ(s(first.scheme()), c.scheme);

        first.setScheme(z("ftp"));
        EXPECT_EQ(s(first.toString()), "ftp://h/");
        EXPECT_EQ(s(second.scheme()), c.scheme);
        EXPECT_EQ(s(second.toString()), std::string(c.scheme) + "://h/");
        EXPECT_EQ(s(ZUrl(z(c.url)).scheme()), c.scheme);
    }
}
