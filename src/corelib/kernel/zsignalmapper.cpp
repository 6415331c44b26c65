#include "corelib/kernel/zsignalmapper.h"

#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zhash.h"

class ZSignalMapperPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZSignalMapper)

public:
    // Keyed by sender; a sender may be in every table, once per table.
    ZHash<ZObject *, int> intHash;
    ZHash<ZObject *, ZString> stringHash;
    ZHash<ZObject *, ZWidget *> widgetHash;
    ZHash<ZObject *, ZObject *> objectHash;

    // Every call connects anew: repeated removals are harmless.
    void watch(ZObject *sender)
    {
        ZObject::connect(sender, "2destroyed()", z_func(), "1_q_senderDestroyed()");
    }

    template <typename Value>
    static ZObject *senderOf(const ZHash<ZObject *, Value> &hash, const Value &value)
    {
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            if (it.value() == value)
                return it.key();
        }
        return nullptr;
    }
};

ZSignalMapper::ZSignalMapper(ZObject *parent) : ZObject(*new ZSignalMapperPrivate, parent) {}

ZSignalMapper::~ZSignalMapper() {}

void ZSignalMapper::setMapping(ZObject *sender, int id)
{
    Z_D(ZSignalMapper);
    d->intHash.insert(sender, id);
    d->watch(sender);
}

void ZSignalMapper::setMapping(ZObject *sender, const ZString &text)
{
    Z_D(ZSignalMapper);
    d->stringHash.insert(sender, text);
    d->watch(sender);
}

void ZSignalMapper::setMapping(ZObject *sender, ZWidget *widget)
{
    Z_D(ZSignalMapper);
    d->widgetHash.insert(sender, widget);
    d->watch(sender);
}

void ZSignalMapper::setMapping(ZObject *sender, ZObject *object)
{
    Z_D(ZSignalMapper);
    d->objectHash.insert(sender, object);
    d->watch(sender);
}

ZObject *ZSignalMapper::mapping(int id) const
{
    Z_D(const ZSignalMapper);
    return ZSignalMapperPrivate::senderOf(d->intHash, id);
}

ZObject *ZSignalMapper::mapping(const ZString &text) const
{
    Z_D(const ZSignalMapper);
    return ZSignalMapperPrivate::senderOf(d->stringHash, text);
}

ZObject *ZSignalMapper::mapping(ZWidget *widget) const
{
    Z_D(const ZSignalMapper);
    return ZSignalMapperPrivate::senderOf(d->widgetHash, widget);
}

ZObject *ZSignalMapper::mapping(ZObject *object) const
{
    Z_D(const ZSignalMapper);
    return ZSignalMapperPrivate::senderOf(d->objectHash, object);
}

// The destroyed() connection stays: the sender's death then removes nothing.
void ZSignalMapper::removeMappings(ZObject *sender)
{
    Z_D(ZSignalMapper);
    d->intHash.remove(sender);
    d->stringHash.remove(sender);
    d->widgetHash.remove(sender);
    d->objectHash.remove(sender);
}

void ZSignalMapper::map()
{
    map(sender());
}

void ZSignalMapper::map(ZObject *sender)
{
    Z_D(ZSignalMapper);
    if (d->intHash.contains(sender))
        mapped(d->intHash.value(sender));
    if (d->stringHash.contains(sender))
        mapped(d->stringHash.value(sender));
    if (d->widgetHash.contains(sender))
        mapped(d->widgetHash.value(sender));
    if (d->objectHash.contains(sender))
        mapped(d->objectHash.value(sender));
}

void ZSignalMapper::_q_senderDestroyed()
{
    removeMappings(sender());
}
