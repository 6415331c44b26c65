#ifndef WINRTCOMPASS_H
#define WINRTCOMPASS_H

#include "sensors/zcompass.h"
#include "winrtsensorlink.h"

class WinRtCompass : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit WinRtCompass(ZSensor *sensor);
    ~WinRtCompass() override;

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
