#ifndef ZSENSORGESTUREMANAGER_H
#define ZSENSORGESTUREMANAGER_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "sensors/zsensorsglobal.h"

class ZSensorGestureRecognizer;

// The application's handle on the process-wide gesture registry.
class Z_SENSORS_EXPORT ZSensorGestureManager : public ZObject
{
    Z_OBJECT

public:
    explicit ZSensorGestureManager(ZObject *parent = nullptr);
    ~ZSensorGestureManager() override;

    // Takes the recognizer; false, and the recognizer deleted, when its id is known already.
    bool registerSensorGestureRecognizer(ZSensorGestureRecognizer *recognizer);
    ZStringList gestureIds() const;
    ZStringList recognizerSignals(const ZString &id) const;

    // Creates a plug-in's recognizers on the first lookup of one of its ids.
    static ZSensorGestureRecognizer *sensorGestureRecognizer(const ZString &id);

Z_SIGNALS:
    void newSensorGestureAvailable();
};

#endif // ZSENSORGESTUREMANAGER_H
