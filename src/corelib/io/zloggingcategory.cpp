#include "corelib/io/zloggingcategory.h"

#include "corelib/io/zloggingregistry_p.h"

#include "corelib/global/zglobalstatic.h"

#include <cstring>

namespace {
const char g_defaultName[] = "default";

Z_GLOBAL_STATIC_WITH_ARGS(ZLoggingCategory, g_defaultCategory, (g_defaultName))

int bitOf(ZoMsgType type)
{
    switch (type) {
    case ZtDebugMsg: return 0x01;
    case ZtWarningMsg: return 0x0100;
    case ZtCriticalMsg: return 0x010000;
    default: return 0;
    }
}
}

ZLoggingCategory::ZLoggingCategory(const char *category)
    : d(nullptr), name(g_defaultName), enabled(0x01010101), reserved(0)
{
    Z_UNUSED(d);
    Z_UNUSED(reserved);
    if (category && std::strcmp(category, g_defaultName) != 0)
        name = category;
    if (ZLoggingRegistry *registry = ZLoggingRegistry::instance())
        registry->registerCategory(this);
}

ZLoggingCategory::~ZLoggingCategory()
{
    if (ZLoggingRegistry *registry = ZLoggingRegistry::instance())
        registry->unregisterCategory(this);
}

bool ZLoggingCategory::isEnabled(ZoMsgType type) const
{
    if (type == ZtFatalMsg)
        return true;
    const int bit = bitOf(type);
    return bit != 0 && (enabled.load() & bit) != 0;
}

void ZLoggingCategory::setEnabled(ZoMsgType type, bool enable)
{
    const int bit = bitOf(type);
    if (!bit)
        return;
    if (enable)
        enabled.fetchAndOrOrdered(bit);
    else
        enabled.fetchAndAndOrdered(~bit);
}

ZLoggingCategory *ZLoggingCategory::defaultCategory()
{
    return g_defaultCategory();
}

ZLoggingCategory::CategoryFilter ZLoggingCategory::installFilter(CategoryFilter filter)
{
    ZLoggingRegistry *registry = ZLoggingRegistry::instance();
    return registry ? registry->installFilter(filter) : nullptr;
}

void ZLoggingCategory::setFilterRules(const ZString &rules)
{
    if (ZLoggingRegistry *registry = ZLoggingRegistry::instance())
        registry->setApiRules(rules);
}
