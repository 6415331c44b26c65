#ifndef ZURL_P_H
#define ZURL_P_H

#include "corelib/io/zurl.h"
#include "corelib/thread/zatomic.h"

#include <memory>

// Shared data of ZUrl. Invariants every URL file relies on:
//  1. Components are stored in the recoder's normal form; the scheme in lower case.
//  2. The host holds an IP literal in brackets, a dotted IPv4 address, or a registered
//     name in display form; only IP literals start with '['.
//  3. presentSections tells an absent component from an empty one; the port is present
//     when it is not -1 and the path when it is non-empty.
//  4. error describes the first failure of the latest operation only.
//  5. A bit of urlFormSections (user name, password, path, query, fragment) set means the
//     component's stored text is exactly what toString() writes for it; a clear bit only
//     means that toString() recodes it to find out. Whoever replaces a component's text
//     updates its bit (noteUrlForm) or copies it along with the text.
class ZUrlPrivate
{
public:
    enum Section : uchar {
        Scheme = 0x01,
        UserName = 0x02,
        Password = 0x04,
        UserInfo = UserName | Password,
        Host = 0x08,
        Port = 0x10,
        Authority = UserInfo | Host | Port,
        Path = 0x20,
        Hierarchy = Authority | Path,
        Query = 0x40,
        Fragment = 0x80,
        FullUrl = 0xff
    };

    enum Flags : uchar {
        IsLocalFile = 0x01
    };

    enum ErrorCode {
        // The high byte of codes below 0x10000 is the section the error arose in.
        NoError = 0,
        SchemeError = Scheme << 8,
        UserNameError = UserName << 8,
        PasswordError = Password << 8,
        HostNameError = Host << 8,
        IPv6AddressError = HostNameError + 2,
        IPv6CharacterError,
        IPvFutureError,
        MissingBracketError,
        PortError = Port << 8,
        EmptyPortError,
        PathError = Path << 8,
        QueryError = Query << 8,
        FragmentError = Fragment << 8,
        RelativePathWithAuthorityError = 0x13E00,
        ColonBeforeSlashError = 0x13F00
    };

    struct Error {
        ZString source;
        ErrorCode code;
        int position;
        // The password's range in source; the error text masks it because it ends up in logs.
        int passwordFrom = -1;
        int passwordTo = -1;
    };

    typedef ZUrl::FormattingOptions Options;

    ZUrlPrivate();
    ZUrlPrivate(const ZUrlPrivate &copy);
    ~ZUrlPrivate();
    ZUrlPrivate &operator=(const ZUrlPrivate &) = delete;

    void parse(const ZString &url, ZUrl::ParsingMode parsingMode);
    bool isEmpty() const
    { return presentSections == 0 && port == -1 && path.isEmpty(); }

    std::unique_ptr<Error> cloneError() const;
    void clearError();
    // Keeps an existing record: the first error of an operation wins.
    void setError(ErrorCode errorCode, const ZString &source, int supplement = -1);
    // Marks [from, to) of text as the password, if the recorded error's source is text.
    void setErrorPasswordRange(const ZString &text, int from, int to);
    // Give both out-parameters or neither.
    ErrorCode validityError(ZString *source = nullptr, int *position = nullptr) const;
    bool validateComponent(Section section, const ZString &input, int begin, int end);
    bool validateComponent(Section section, const ZString &input)
    { return validateComponent(section, input, 0, input.size()); }

    // Writers append to appendTo; appendingTo is the context the text is written in.
    void appendAuthority(ZString &appendTo, Options options, Section appendingTo) const;
    void appendUserInfo(ZString &appendTo, Options options, Section appendingTo) const;
    void appendUserName(ZString &appendTo, Options options) const;
    void appendPassword(ZString &appendTo, Options options) const;
    void appendHost(ZString &appendTo, Options options) const;
    void appendPath(ZString &appendTo, Options options, Section appendingTo) const;
    void appendQuery(ZString &appendTo, Options options, Section appendingTo) const;
    void appendFragment(ZString &appendTo, Options options, Section appendingTo) const;

    // Setters take the whole source text and the range [from, end) inside it.
    bool setScheme(const ZString &value, int len, bool doSetError);
    void setAuthority(const ZString &auth, int from, int end, ZUrl::ParsingMode mode);
    void setUserInfo(const ZString &userInfo, int from, int end);
    void setUserName(const ZString &value, int from, int end);
    void setPassword(const ZString &value, int from, int end);
    bool setHost(const ZString &value, int from, int end, ZUrl::ParsingMode mode);
    void setPath(const ZString &value, int from, int end);
    void setQuery(const ZString &value, int from, int end);
    void setFragment(const ZString &value, int from, int end);

    // Stores value[from, end) in the normal form of section into out and notes its URL form.
    void storeComponent(Section section, ZString &out, const ZString &value, int from, int end,
                        const ushort *actions);
    // Sets section's bit of urlFormSections from its current text.
    void noteUrlForm(Section section);
    // Whether [begin, end) holds no unit that either the stored form or toString() writes
    // differently for section; such a text is stored and written as it stands.
    static bool isUrlFormText(Section section, const ZChar *begin, const ZChar *end);
    // Whether toString() without options may skip recoding, and the text it then writes.
    bool writesComponentsAsStored() const;
    ZString storedFormUrl() const;

    // Reference resolution.
    static void removeDotSegments(ZString *path);
    static ZString mergeWithBasePath(const ZUrlPrivate *base, const ZString &relativePath);
    static ZUrl fixFtpDoubleSlashPath(const ZUrl &url);

    bool hasScheme() const { return presentSections & Scheme; }
    bool hasAuthority() const { return presentSections & Authority; }
    bool hasUserInfo() const { return presentSections & UserInfo; }
    bool hasUserName() const { return presentSections & UserName; }
    bool hasPassword() const { return presentSections & Password; }
    bool hasHost() const { return presentSections & Host; }
    bool hasPort() const { return port != -1; }
    bool hasPath() const { return !path.isEmpty(); }
    bool hasQuery() const { return presentSections & Query; }
    bool hasFragment() const { return presentSections & Fragment; }

    bool isLocalFile() const { return flags & IsLocalFile; }

    // Fields in this order; see the invariants above.
    ZAtomicInt ref;
    int port;

    ZString scheme;
    ZString userName;
    ZString password;
    ZString host;
    ZString path;
    ZString query;
    ZString fragment;

    std::unique_ptr<Error> error;

    uchar presentSections;
    uchar flags;
    uchar urlFormSections;
};

// Decode-only modification lists of each component, used when it is stored and when it
// is written on its own.
extern const ushort zo_userNameInIsolation[];
extern const ushort *const zo_passwordInIsolation;
extern const ushort *const zo_pathInIsolation;
extern const ushort *const zo_queryInIsolation;
extern const ushort *const zo_fragmentInIsolation;

#endif // ZURL_P_H
