#ifndef ZSENSORGESTUREMANAGER_P_H
#define ZSENSORGESTUREMANAGER_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"

class ZFactoryLoader;
class ZSensorGestureRecognizer;

// The gesture registry: one per process, loads the gesture plug-ins once when created.
class ZSensorGestureManagerPrivate : public ZObject
{
    Z_OBJECT

public:
    ZSensorGestureManagerPrivate();
    ~ZSensorGestureManagerPrivate() override;

    // Null after the library unloaded.
    static ZSensorGestureManagerPrivate *instance();

    ZSensorGestureRecognizer *sensorGestureRecognizer(const ZString &id);
    bool registerSensorGestureRecognizer(ZSensorGestureRecognizer *recognizer);

    ZMap<ZString, ZSensorGestureRecognizer *> registeredSensorGestures;
    ZList<ZObject *> plugins;
    ZFactoryLoader *loader = nullptr;
    ZStringList knownIds;

Z_SIGNALS:
    void newSensorGestureAvailable();

private:
    void acceptPlugin(ZObject *plugin);
    bool loadRecognizer(const ZString &id);
};

#endif // ZSENSORGESTUREMANAGER_P_H
