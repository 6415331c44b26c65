#ifndef WINRTACCELEROMETER_H
#define WINRTACCELEROMETER_H

#include "sensors/zaccelerometer.h"
#include "winrtsensorlink.h"

class WinRtAccelerometer : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtAccelerometer(ZSensor *sensor);
    ~WinRtAccelerometer() override;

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
