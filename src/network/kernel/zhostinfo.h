#ifndef ZHOSTINFO_H
#define ZHOSTINFO_H

#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "network/kernel/zhostaddress.h"

class ZObject;
class ZHostInfoPrivate;

// The answer of one host-name look-up. Copies are deep.
class Z_NETWORK_EXPORT ZHostInfo
{
public:
    enum HostInfoError {
        NoError = 0,
        HostNotFoundError = 1,
        // The resolver failed for another reason; errorString() is its text.
        UnknownError = 2
    };

    explicit ZHostInfo(int lookupId = -1);
    ZHostInfo(const ZHostInfo &other);
    ZHostInfo &operator=(const ZHostInfo &other);
    ~ZHostInfo();

    ZString hostName() const;
    void setHostName(const ZString &name);

    ZList<ZHostAddress> addresses() const;
    void setAddresses(const ZList<ZHostAddress> &addresses);

    HostInfoError error() const;
    void setError(HostInfoError error);

    ZString errorString() const;
    void setErrorString(const ZString &errorString);

    void setLookupId(int id);
    int lookupId() const;

    // Starts an asynchronous look-up; the answer reaches receiver's member (a slot
    // taking one ZHostInfo, as SLOT() writes it) through a queued call, never inside
    // this call. Needs an event dispatcher in the calling thread. Returns the look-up
    // id, or -1 when nothing will be delivered.
    static int lookupHost(const ZString &name, ZObject *receiver, const char *member);
    // No answer is ever delivered for a look-up cancelled before it was answered.
    static void abortHostLookup(int lookupId);

    // Blocks the calling thread until the name is resolved.
    static ZHostInfo fromName(const ZString &name);

    static ZString localHostName();
    static ZString localDomainName();

private:
    ZHostInfoPrivate *d;
};

#endif // ZHOSTINFO_H
