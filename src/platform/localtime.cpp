#include "platform/localtime.h"
#include "platform/localtime_p.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>

namespace zp {

namespace {

std::atomic<bool> makeTimeFails{false};
std::atomic<bool> localTimeFails{false};
std::atomic<bool> zoneNameFails{false};
std::atomic<MakeTimeHook> makeTimeHook{nullptr};
std::once_flag tzOnce;

void ensureTz()
{
    std::call_once(tzOnce, [] { tzset(); });
}

void toTm(const BrokenDownTime &in, struct tm *out)
{
    std::memset(out, 0, sizeof *out);
    out->tm_sec = in.sec;
    out->tm_min = in.min;
    out->tm_hour = in.hour;
    out->tm_mday = in.mday;
    out->tm_mon = in.mon;
    out->tm_year = in.year;
    out->tm_wday = in.wday;
    out->tm_yday = in.yday;
    out->tm_isdst = in.isdst;
}

void fromTm(const struct tm &in, BrokenDownTime *out)
{
    out->sec = in.tm_sec;
    out->min = in.tm_min;
    out->hour = in.tm_hour;
    out->mday = in.tm_mday;
    out->mon = in.tm_mon;
    out->year = in.tm_year;
    out->wday = in.tm_wday;
    out->yday = in.tm_yday;
    out->isdst = in.tm_isdst;
}

void fillSystemTime(const struct tm &t, long usec, SystemTime *st)
{
    st->year = t.tm_year + 1900;
    st->month = t.tm_mon + 1;
    st->day = t.tm_mday;
    st->hour = t.tm_hour;
    st->minute = t.tm_min;
    st->second = t.tm_sec;
    st->milliseconds = int(usec / 1000);
}

} // namespace

long long makeTime(BrokenDownTime *tm)
{
    if (MakeTimeHook hook = makeTimeHook.load())
        return hook(tm);
    if (makeTimeFails.load())
        return -1;
    ensureTz();
    struct tm t;
    toTm(*tm, &t);
    const time_t secs = mktime(&t);
    if (secs == time_t(-1))
        return -1;
    fromTm(t, tm);
    return (long long)secs;
}

bool localTime(long long secs, BrokenDownTime *tm)
{
    if (localTimeFails.load())
        return false;
    ensureTz();
    const time_t s = time_t(secs);
    struct tm t;
    if (!localtime_r(&s, &t))
        return false;
    fromTm(t, tm);
    return true;
}

bool zoneOffset(long *seconds)
{
    ensureTz();
    *seconds = timezone;
    return true;
}

bool zoneName(int index, char *buf, unsigned long size)
{
    if (zoneNameFails.load() || size == 0 || (index != 0 && index != 1))
        return false;
    ensureTz();
    const char *name = tzname[index];
    if (!name)
        return false;
    const size_t len = std::strlen(name);
    if (len + 1 > size)
        return false;
    std::memcpy(buf, name, len + 1);
    return true;
}

void getLocalTime(SystemTime *st)
{
    ensureTz();
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm t;
    localtime_r(&tv.tv_sec, &t);
    fillSystemTime(t, tv.tv_usec, st);
}

void getSystemTime(SystemTime *st)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm t;
    gmtime_r(&tv.tv_sec, &t);
    fillSystemTime(t, tv.tv_usec, st);
}

void setMakeTimeFails(bool fails) { makeTimeFails.store(fails); }
void setLocalTimeFails(bool fails) { localTimeFails.store(fails); }
void setZoneNameFails(bool fails) { zoneNameFails.store(fails); }
MakeTimeHook setMakeTimeHook(MakeTimeHook hook) { return makeTimeHook.exchange(hook); }

void reloadTimeZone()
{
    ensureTz();
    tzset();
}

} // namespace zp
