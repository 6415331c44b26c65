#ifndef ZSOCKETNOTIFIER_H
#define ZSOCKETNOTIFIER_H

#include "corelib/kernel/zobject.h"

class ZSocketNotifierPrivate;

// Emits activated() when the thread's dispatcher reports activity on one socket. Only a
// dispatcher that watches sockets makes it fire.
class Z_CORE_EXPORT ZSocketNotifier : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSocketNotifier)

public:
    enum Type { Read, Write, Exception };

    ZSocketNotifier(int socket, Type type, ZObject *parent = nullptr);
    ~ZSocketNotifier() override;

    int socket() const;
    Type type() const;
    bool isEnabled() const;

public Z_SLOTS:
    void setEnabled(bool);

Z_SIGNALS:
    void activated(int socket, ZPrivateSignal);

protected:
    bool event(ZEvent *) override;

private:
    Z_DISABLE_COPY(ZSocketNotifier)
};

#endif // ZSOCKETNOTIFIER_H
