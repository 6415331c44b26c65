#ifndef ZWINEVENTNOTIFIER_H
#define ZWINEVENTNOTIFIER_H

#include "corelib/kernel/zobject.h"

// An opaque, pointer-sized handle of a waitable platform event.
typedef void *HANDLE;

class ZWinEventNotifierPrivate;

// Emits activated() when the thread's dispatcher sees the event handle signalled. The
// handle is not owned.
class Z_CORE_EXPORT ZWinEventNotifier : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZWinEventNotifier)

public:
    explicit ZWinEventNotifier(ZObject *parent = nullptr);
    explicit ZWinEventNotifier(HANDLE hEvent, ZObject *parent = nullptr);
    ~ZWinEventNotifier() override;

    // Disables the notifier; it stays disabled until enabled again.
    void setHandle(HANDLE hEvent);
    HANDLE handle() const;
    bool isEnabled() const;

public Z_SLOTS:
    void setEnabled(bool enable);

Z_SIGNALS:
    void activated(HANDLE hEvent, ZPrivateSignal);

protected:
    bool event(ZEvent *e) override;

private:
    Z_DISABLE_COPY(ZWinEventNotifier)
};

#endif // ZWINEVENTNOTIFIER_H
