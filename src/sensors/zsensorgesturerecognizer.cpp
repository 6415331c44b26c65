#include "sensors/zsensorgesturerecognizer.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetaobject.h"

class ZSensorGestureRecognizerPrivate
{
public:
    bool initialized = false;
    int count = 0; // current users of the back-end
};

ZSensorGestureRecognizer::ZSensorGestureRecognizer(ZObject *parent)
    : ZObject(parent), d(new ZSensorGestureRecognizerPrivate)
{
}

ZSensorGestureRecognizer::~ZSensorGestureRecognizer() = default;

void ZSensorGestureRecognizer::createBackend()
{
    if (d->initialized)
        return;
    d->initialized = true;
    create();
}

void ZSensorGestureRecognizer::startBackend()
{
    if (!d->initialized) {
        zWarning() << "Not starting. Gesture Recognizer not initialized";
        return;
    }
    if (d->count++ == 0)
        start();
}

void ZSensorGestureRecognizer::stopBackend()
{
    if (!d->initialized) {
        zWarning() << "Not stopping. Gesture Recognizer not initialized";
        return;
    }
    if (--d->count == 0)
        stop();
}

ZStringList ZSensorGestureRecognizer::gestureSignals() const
{
    ZStringList list;
    bool collecting = false;
    const ZMetaObject *mo = metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const ZByteArray signature = mo->method(i).methodSignature();
        if (mo->indexOfSignal(signature.constData()) == -1)
            continue;
        if (!collecting && signature.contains("detected"))
            collecting = true;
        if (collecting)
            list.append(ZString::fromLatin1(signature));
    }
    return list;
}
