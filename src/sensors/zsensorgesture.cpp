#include "sensors/zsensorgesture.h"

#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "sensors/zsensorgesturemanager.h"
#include "sensors/zsensorgesturerecognizer.h"

#include <cstdlib>

class ZSensorGesturePrivate : public ZObject
{
public:
    ZList<ZSensorGestureRecognizer *> recognizers; // not owned
    ZMetaObject *meta = nullptr;                    // one block from the builder
    bool isActive = false;
    ZStringList gestureSignals;
    ZStringList validIds;
    ZStringList invalidIds;
};

namespace {

const char *const detectedSignal = "2detected(ZString)";

ZByteArray signalMarker(const ZString &signature)
{
    ZByteArray s("2");
    s.append(signature.toLatin1());
    return s;
}

} // namespace

ZSensorGesture::ZSensorGesture(const ZStringList &ids, ZObject *parent)
    : ZObject(parent), d_ptr_gesture(new ZSensorGesturePrivate)
{
    ZSensorGesturePrivate *d = d_ptr_gesture;
    for (const ZString &id : ids) {
        if (ZSensorGestureRecognizer *recognizer = ZSensorGestureManager::sensorGestureRecognizer(id)) {
            d->recognizers.append(recognizer);
            d->validIds.append(id);
        } else {
            d->invalidIds.append(id);
        }
    }

    ZMetaObjectBuilder builder;
    builder.setSuperClass(&ZObject::staticMetaObject);
    builder.setClassName("ZSensorGesture");
    for (ZSensorGestureRecognizer *recognizer : d->recognizers) {
        for (const ZString &signature : recognizer->gestureSignals()) {
            const ZString added = ZString::fromLatin1(builder.addSignal(signature.toLatin1()).signature());
            if (!d->gestureSignals.contains(added))
                d->gestureSignals.append(added);
        }
        recognizer->createBackend();
    }
    d->meta = builder.toMetaObject();
}

ZSensorGesture::~ZSensorGesture()
{
    stopDetection();
    std::free(d_ptr_gesture->meta);
    delete d_ptr_gesture;
}

bool ZSensorGesture::isActive()
{
    return d_ptr_gesture->isActive;
}

ZStringList ZSensorGesture::validIds() const
{
    return d_ptr_gesture->validIds;
}

ZStringList ZSensorGesture::invalidIds() const
{
    return d_ptr_gesture->invalidIds;
}

ZStringList ZSensorGesture::gestureSignals() const
{
    return d_ptr_gesture->recognizers.isEmpty() ? ZStringList() : d_ptr_gesture->gestureSignals;
}

void ZSensorGesture::startDetection()
{
    ZSensorGesturePrivate *d = d_ptr_gesture;
    if (d->recognizers.isEmpty() || d->isActive)
        return;
    for (ZSensorGestureRecognizer *recognizer : d->recognizers) {
        connect(recognizer, detectedSignal, this, detectedSignal, Zo::UniqueConnection);
        for (const ZString &signature : recognizer->gestureSignals()) {
            const ZByteArray s = signalMarker(signature);
            connect(recognizer, s.constData(), this, s.constData(), Zo::UniqueConnection);
        }
        recognizer->startBackend();
    }
    d->isActive = true;
}

void ZSensorGesture::stopDetection()
{
    ZSensorGesturePrivate *d = d_ptr_gesture;
    if (d->recognizers.isEmpty() || !d->isActive)
        return;
    for (ZSensorGestureRecognizer *recognizer : d->recognizers) {
        disconnect(recognizer, detectedSignal, this, detectedSignal);
        for (const ZString &signature : recognizer->gestureSignals()) {
            const ZByteArray s = signalMarker(signature);
            disconnect(recognizer, s.constData(), this, s.constData());
        }
        recognizer->stopBackend();
    }
    d->isActive = false;
}

const ZMetaObject *ZSensorGesture::metaObject() const
{
    return d_ptr_gesture->meta;
}

// Each built signal relays itself: a recognizer's signal reaches here through the
// signal-to-signal connection, and is emitted again to the gesture's receivers.
int ZSensorGesture::zo_metacall(ZMetaObject::Call c, int id, void **a)
{
    id = ZObject::zo_metacall(c, id, a);
    if (id < 0)
        return id;
    ZMetaObject::activate(this, d_ptr_gesture->meta, id, a);
    return id;
}
