#ifndef ZSENSORGESTURE_H
#define ZSENSORGESTURE_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "sensors/zsensorsglobal.h"

class ZSensorGesturePrivate;

// Presents the signals of the recognizers of its ids as its own, through a meta-object
// built at construction; connect to them by signature.
class Z_SENSORS_EXPORT ZSensorGesture : public ZObject
{
public:
    explicit ZSensorGesture(const ZStringList &ids, ZObject *parent = nullptr);
    ~ZSensorGesture() override;

    bool isActive();
    ZStringList validIds() const;
    ZStringList invalidIds() const;
    ZStringList gestureSignals() const;

    void startDetection();
    void stopDetection();

private:
    const ZMetaObject *metaObject() const override;
    int zo_metacall(ZMetaObject::Call c, int id, void **a) override;

    ZSensorGesturePrivate *d_ptr_gesture;
    Z_DISABLE_COPY(ZSensorGesture)
};

#endif // ZSENSORGESTURE_H
