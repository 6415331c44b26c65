#ifndef ZAUTHENTICATOR_H
#define ZAUTHENTICATOR_H

#include "network/kernel/znetworkglobal.h"

class ZAuthenticatorPrivate;
class ZString;
class ZVariant;
template <class Key, class T> class ZHash;

// Credentials, realm and options of one authentication context. The record is created on
// the first write and belongs to this authenticator alone; copies get their own record.
class Z_NETWORK_EXPORT ZAuthenticator
{
public:
    ZAuthenticator();
    ~ZAuthenticator();

    ZAuthenticator(const ZAuthenticator &other);
    // Copies the credentials, realm, method and options, never the state of an exchange
    // under way; a null source keeps a record whose exchange has started.
    ZAuthenticator &operator=(const ZAuthenticator &other);

    bool operator==(const ZAuthenticator &other) const;
    inline bool operator!=(const ZAuthenticator &other) const { return !operator==(other); }

    ZString user() const;
    void setUser(const ZString &user);

    ZString password() const;
    void setPassword(const ZString &password);

    ZString realm() const;

    ZVariant option(const ZString &opt) const;
    ZHash<ZString, ZVariant> options() const;
    void setOption(const ZString &opt, const ZVariant &value);

    bool isNull() const;
    // Creates the record; a finished attempt starts over with the next change.
    void detach();

private:
    friend class ZAuthenticatorPrivate;
    ZAuthenticatorPrivate *d;
};

#endif // ZAUTHENTICATOR_H
