// Replays an NMEA 0183 log at its recorded pace (track.nmea beside the program's sources, or
// the file given), printing each fix, then the distance covered and the box around the track.
#include <corelib/io/zfile.h>
#include <corelib/kernel/zcoreapplication.h>
#include <corelib/kernel/ztimer.h>
#include <corelib/text/zstring.h>
#include <corelib/time/zdatetime.h>
#include <corelib/tools/zlist.h>
#include <positioning/zgeocoordinate.h>
#include <positioning/zgeopositioninfo.h>
#include <positioning/zgeorectangle.h>
#include <positioning/znmeapositioninfosource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ZCoreApplication app(argc, argv);
    ZFile log(ZString::fromLocal8Bit(argc > 1 ? argv[1] : ZO_TRACK_LOG));
    if (!log.open(ZIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", log.fileName().toLocal8Bit().constData());
        return 1;
    }

    ZNmeaPositionInfoSource source(ZNmeaPositionInfoSource::SimulatedMode);
    source.setDevice(&log);
    ZList<ZGeoCoordinate> track;
    ZDateTime lastTime;
    double metres = 0;
    ZObject::connect(&source, &ZGeoPositionInfoSource::positionUpdated, [&](const ZGeoPositionInfo &info) {
        // Several sentences of one fix (GGA, RMC) each give an update with the same time.
        if (info.timestamp() == lastTime)
            return;
        lastTime = info.timestamp();
        const ZGeoCoordinate c = info.coordinate();
        if (!track.isEmpty())
            metres += track.last().distanceTo(c);
        track.append(c);
        std::printf("%s  %s\n", info.timestamp().toString(ZString::fromLatin1("hh:mm:ss.zzz")).toUtf8().constData(),
                    c.toString(ZGeoCoordinate::DegreesDecimalMinutesHemisphere).toUtf8().constData());
    });
    // The source reports a timeout when the log has no more fixes to give.
    ZObject::connect(&source, &ZGeoPositionInfoSource::updateTimeout, &app, &ZCoreApplication::quit);
    source.setUpdateInterval(0);
    source.startUpdates();
    // A log that ends is done once its last fix is out; never wait more than a few seconds.
    ZTimer::singleShot(5000, &app, SLOT(quit()));
    ZTimer atEnd;
    ZObject::connect(&atEnd, &ZTimer::timeout, [&] {
        if (log.atEnd())
            app.quit();
    });
    atEnd.start(500);
    app.exec();

    if (track.isEmpty()) {
        std::printf("no fix in the log\n");
        return 1;
    }
    const ZGeoRectangle box(track);
    std::printf("%d fixes, %.1f m\n", int(track.size()), metres);
    std::printf("box %s to %s\n",
                box.topLeft().toString(ZGeoCoordinate::DegreesDecimalMinutesHemisphere).toUtf8().constData(),
                box.bottomRight().toString(ZGeoCoordinate::DegreesDecimalMinutesHemisphere).toUtf8().constData());
    return 0;
}
