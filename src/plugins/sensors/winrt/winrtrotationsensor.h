#ifndef WINRTROTATIONSENSOR_H
#define WINRTROTATIONSENSOR_H

#include "sensors/zrotationsensor.h"
#include "winrtsensorlink.h"

class WinRtRotationSensor : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtRotationSensor(ZSensor *sensor);
    ~WinRtRotationSensor() override;

    void start() override;
    void stop() override;
    bool isFeatureSupported(ZSensor::Feature feature) const override;

protected:
    bool event(ZEvent *e) override;

private:
    // On the platform's worker thread.
    int readingChanged(zp::SensorEventArgs *args);

    WinRtSensorLink link;
};

#endif
