#ifndef ZSENSORGESTURERECOGNIZER_H
#define ZSENSORGESTURERECOGNIZER_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "sensors/zsensorsglobal.h"

#include <memory>

class ZSensorGestureRecognizerPrivate;

// Watches its sensors and emits detected() and its own signals when it sees its gesture.
// Gestures that share a recognizer share its running state.
class Z_SENSORS_EXPORT ZSensorGestureRecognizer : public ZObject
{
    Z_OBJECT

public:
    explicit ZSensorGestureRecognizer(ZObject *parent = nullptr);
    ~ZSensorGestureRecognizer() override;

    virtual ZString id() const = 0;
    virtual bool isActive() = 0;

    // Only the first call creates.
    void createBackend();
    // The first start starts the recognizer, the last stop stops it.
    void startBackend();
    void stopBackend();

    // "detected(ZString)" followed by the signals the concrete recognizer declares.
    ZStringList gestureSignals() const;

Z_SIGNALS:
    void detected(const ZString &);

protected:
    virtual void create() = 0;
    virtual bool start() = 0;
    virtual bool stop() = 0;

private:
    std::unique_ptr<ZSensorGestureRecognizerPrivate> d;
    Z_DISABLE_COPY(ZSensorGestureRecognizer)
};

#endif // ZSENSORGESTURERECOGNIZER_H
