#ifndef WINRTORIENTATIONSENSOR_H
#define WINRTORIENTATIONSENSOR_H

#include "sensors/zorientationsensor.h"
#include "winrtsensorlink.h"

class WinRtOrientationSensor : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtOrientationSensor(ZSensor *sensor);
    ~WinRtOrientationSensor() override;

    void start() override;
    void stop() override;

protected:
    bool event(ZEvent *e) override;

private:
    // On the platform's worker thread.
    int readingChanged(zp::SensorEventArgs *args);

    WinRtSensorLink link;
};

#endif
