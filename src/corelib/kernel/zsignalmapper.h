#ifndef ZSIGNALMAPPER_H
#define ZSIGNALMAPPER_H

// Re-emits parameterless signals of many senders as one `mapped` signal that carries the
// value set for the sender. A destroyed sender is forgotten by itself.

#include "corelib/kernel/zobject.h"

class ZSignalMapperPrivate;
class ZWidget;

class Z_CORE_EXPORT ZSignalMapper : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSignalMapper)

public:
    explicit ZSignalMapper(ZObject *parent = nullptr);
    ~ZSignalMapper();

    // One entry per sender and kind; setting a kind again replaces its value.
    void setMapping(ZObject *sender, int id);
    void setMapping(ZObject *sender, const ZString &text);
    void setMapping(ZObject *sender, ZWidget *widget);
    void setMapping(ZObject *sender, ZObject *object);
    void removeMappings(ZObject *sender);

    // The sender mapped to the value, or null; with several, any one of them.
    ZObject *mapping(int id) const;
    ZObject *mapping(const ZString &text) const;
    ZObject *mapping(ZWidget *widget) const;
    ZObject *mapping(ZObject *object) const;

Z_SIGNALS:
    void mapped(int);
    void mapped(const ZString &);
    void mapped(ZWidget *);
    void mapped(ZObject *);

public Z_SLOTS:
    void map();
    void map(ZObject *sender);

private Z_SLOTS:
    void _q_senderDestroyed();

private:
    Z_DISABLE_COPY(ZSignalMapper)
};

#endif // ZSIGNALMAPPER_H
