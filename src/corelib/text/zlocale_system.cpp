// The bridge between the platform's locale settings and the system record (see
// zsystemlocale_p.h for the rules it keeps).

#include "corelib/text/zsystemlocale_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_p.h"

#include <atomic>
#include <mutex>

namespace {

// The built-in answering object: the platform's answers, never installed.
class ZSystemLocaleSingleton : public ZSystemLocale
{
public:
    ZSystemLocaleSingleton() : ZSystemLocale(true) {}
    ~ZSystemLocaleSingleton() override {}
};

ZSystemLocale *g_installedSystemLocale = nullptr;

// Zero-filled until first use; language id 0 marks it stale.
ZLocaleData g_systemRecord;
bool g_systemRecordExists = false;
// A fallback locale or query that itself reaches for the system record while it is being
// rebuilt sees it as it stands instead of starting another rebuild. Both flags below are
// written only under the rebuild lock; threads that find the record fresh take no lock.
bool g_rebuildingSystemRecord = false;
std::atomic<bool> g_systemRecordFresh{false};

std::recursive_mutex &systemRecordLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void markSystemRecordStale()
{
    std::lock_guard<std::recursive_mutex> locker(systemRecordLock());
    g_systemRecordFresh.store(false, std::memory_order_relaxed);
    if (g_systemRecordExists)
        g_systemRecord.m_language_id = 0;
}

void registerQueryTypes()
{
    zTypeIdOf<ZSystemLocale::CurrencyToStringArgument>();
    zTypeIdOf<ZStringRef>();
    zTypeIdOf<ZList<Zo::DayOfWeek>>();
}

ushort firstUnitOf(const ZVariant &answer)
{
    if (answer.userType() == ZMetaType::ZChar)
        return answer.toChar().unicode();
    const ZString text = answer.toString();
    return text.isEmpty() ? ushort(0) : text.at(0).unicode();
}

} // namespace

Z_GLOBAL_STATIC(ZSystemLocaleSingleton, builtInSystemLocale)

ZSystemLocale::ZSystemLocale()
{
    registerQueryTypes();
    delete g_installedSystemLocale; // its destructor uninstalls it
    g_installedSystemLocale = this;
    markSystemRecordStale();
}

ZSystemLocale::ZSystemLocale(bool)
{
    registerQueryTypes();
}

ZSystemLocale::~ZSystemLocale()
{
    if (g_installedSystemLocale == this) {
        g_installedSystemLocale = nullptr;
        markSystemRecordStale();
    }
}

const ZSystemLocale *zo_systemLocale()
{
    if (g_installedSystemLocale)
        return g_installedSystemLocale;
    return builtInSystemLocale();
}

const ZLocaleData *zo_systemLocaleData()
{
    if (!g_systemRecordFresh.load(std::memory_order_acquire)) {
        std::lock_guard<std::recursive_mutex> locker(systemRecordLock());
        if (!g_rebuildingSystemRecord && (!g_systemRecordExists || g_systemRecord.m_language_id == 0))
            ZLocalePrivate::updateSystemPrivate();
    }
    return &g_systemRecord;
}

void ZLocalePrivate::updateSystemPrivate()
{
    std::lock_guard<std::recursive_mutex> locker(systemRecordLock());
    const ZSystemLocale *sys = zo_systemLocale();
    g_systemRecordExists = true;
    if (!sys) { // the library is being unloaded
        g_systemRecord = locale_data[0];
        return;
    }
    g_rebuildingSystemRecord = true;
    sys->query(ZSystemLocale::QueryLocaleChanged, ZVariant());

    const ZLocale fallback = sys->fallbackUiLocale();
    const ZLocaleData *from = fallback.d->m_data;
    // A fallback on the system record itself has nothing to start from.
    if (from == &g_systemRecord)
        from = locale_data;
    g_systemRecord = *from;

    ZVariant res = sys->query(ZSystemLocale::QueryLanguage, ZVariant());
    if (!res.isNull()) {
        g_systemRecord.m_language_id = zuint16(res.toInt());
        g_systemRecord.m_script_id = ZLocale::AnyScript;
    }
    res = sys->query(ZSystemLocale::QueryCountry, ZVariant());
    if (!res.isNull()) {
        g_systemRecord.m_country_id = zuint16(res.toInt());
        g_systemRecord.m_script_id = ZLocale::AnyScript;
    }
    res = sys->query(ZSystemLocale::QueryScript, ZVariant());
    if (!res.isNull())
        g_systemRecord.m_script_id = zuint16(res.toInt());

    struct SymbolQuery {
        ZSystemLocale::QueryType type;
        zuint16 ZLocaleData::*field;
    };
    static const SymbolQuery symbols[] = {
        { ZSystemLocale::QueryDecimalPoint, &ZLocaleData::m_decimal },
        { ZSystemLocale::QueryGroupSeparator, &ZLocaleData::m_group },
        { ZSystemLocale::QueryZeroDigit, &ZLocaleData::m_zero },
        { ZSystemLocale::QueryNegativeSign, &ZLocaleData::m_minus },
        { ZSystemLocale::QueryPositiveSign, &ZLocaleData::m_plus },
    };
    for (const SymbolQuery &q : symbols) {
        res = sys->query(q.type, ZVariant());
        if (!res.isNull())
            g_systemRecord.*q.field = firstUnitOf(res);
    }
    g_rebuildingSystemRecord = false;
    g_systemRecordFresh.store(g_systemRecord.m_language_id != 0, std::memory_order_release);
}

const ZLocaleData *ZLocalePrivate::data() const
{
    return m_data == &g_systemRecord ? zo_systemLocaleData() : m_data;
}

ZVariant zo_systemLocaleAnswer(const ZLocalePrivate *d, ZSystemLocale::QueryType type,
                               const ZVariant &in)
{
    // The record is rebuilt in place, so the address alone tells.
    if (d->m_data != &g_systemRecord)
        return ZVariant();
    zo_systemLocaleData(); // rebuilt first when stale
    const ZSystemLocale *sys = zo_systemLocale();
    return sys ? sys->query(type, in) : ZVariant();
}
