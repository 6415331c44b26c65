#ifndef WINRTAMBIENTLIGHTSENSOR_H
#define WINRTAMBIENTLIGHTSENSOR_H

#include "sensors/zambientlightsensor.h"
#include "winrtsensorlink.h"

class WinRtAmbientLightSensor : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtAmbientLightSensor(ZSensor *sensor);
    ~WinRtAmbientLightSensor() override;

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
