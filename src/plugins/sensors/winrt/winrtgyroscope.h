#ifndef WINRTGYROSCOPE_H
#define WINRTGYROSCOPE_H

#include "sensors/zgyroscope.h"
#include "winrtsensorlink.h"

class WinRtGyroscope : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtGyroscope(ZSensor *sensor);
    ~WinRtGyroscope() override;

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
