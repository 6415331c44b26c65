#ifndef ZMESSAGEAUTHENTICATIONCODE_H
#define ZMESSAGEAUTHENTICATIONCODE_H

#include "corelib/tools/zcryptographichash.h"

class ZMessageAuthenticationCodePrivate;
class ZIODevice;

// Keyed-hash message authentication codes (HMAC) over any digest algorithm. Once result()
// has been computed it stays until reset() or setKey(), even if more data is added.
class Z_CORE_EXPORT ZMessageAuthenticationCode
{
public:
    explicit ZMessageAuthenticationCode(ZCryptographicHash::Algorithm method,
                                        const ZByteArray &key = ZByteArray());
    ~ZMessageAuthenticationCode();

    void reset();
    void setKey(const ZByteArray &key);

    void addData(const char *data, int length);
    void addData(const ZByteArray &data);
    bool addData(ZIODevice *device);

    ZByteArray result() const;

    static ZByteArray hash(const ZByteArray &message, const ZByteArray &key,
                           ZCryptographicHash::Algorithm method);

private:
    Z_DISABLE_COPY(ZMessageAuthenticationCode)
    ZMessageAuthenticationCodePrivate *d;
};

#endif // ZMESSAGEAUTHENTICATIONCODE_H
