#include "testlib/zsignaldumper_p.h"

#include "testlib/ztestcase_p.h"
#include "testlib/ztestlog_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"

#include <cstdint>
#include <cstring>

namespace {

thread_local int traceLevel = 0;

ZByteArray objectText(ZObject *object)
{
    ZByteArray text = object->metaObject()->className();
    text += '(';
    text += object->objectName().toLocal8Bit();
    if (!object->objectName().isEmpty())
        text += ' ';
    text += ZByteArray::number(zulonglong(reinterpret_cast<std::uintptr_t>(object)), 16);
    text += ") ";
    return text;
}

void zSignalDumperCallback(ZObject *caller, int signal_index, void **argv)
{
    Z_ASSERT(caller);
    Z_ASSERT(argv);
    const ZMetaObject *mo = caller->metaObject();
    Z_ASSERT(mo);
    const ZMetaMethod member = ZMetaObjectPrivate::signal(mo, signal_index);
    Z_ASSERT(member.isValid());
    if (!member.isValid())
        return;

    ZByteArray line(4 * traceLevel, ' ');
    ++traceLevel;
    line += "Signal: ";
    line += objectText(caller);
    line += member.name();
    line += " (";

    const ZList<ZByteArray> args = member.parameterTypes();
    for (int i = 0; i < args.count(); ++i) {
        const ZByteArray &arg = args.at(i);
        void *value = argv[i + 1];
        if (arg.endsWith('*') || arg.endsWith('&')) {
            line += '(';
            line += arg;
            line += ')';
            std::uintptr_t address;
            if (arg.endsWith('&')) {
                // The argument slot holds the referred object itself, which may be smaller
                // than a pointer: its address is what can be shown.
                line += '@';
                address = reinterpret_cast<std::uintptr_t>(value);
            } else {
                std::memcpy(&address, value, sizeof address);
            }
            line += ZByteArray::number(zulonglong(address), 16);
        } else {
            const int type = ZMetaType::type(arg.constData());
            if (type != ZMetaType::UnknownType) {
                const ZVariant v(type, value);
                line += arg;
                line += '(';
                line += v.toString().toLocal8Bit();
                line += ')';
            }
        }
        line += ", ";
    }
    if (line.endsWith(", "))
        line.chop(2);
    line += ')';
    ZTestLog::info(line.constData(), nullptr, 0);
}

void zSignalDumperCallbackSlot(ZObject *caller, int method_index, void **)
{
    Z_ASSERT(caller);
    const ZMetaObject *mo = caller->metaObject();
    Z_ASSERT(mo);
    if (method_index < 0 || method_index >= mo->methodCount())
        return;
    const ZMetaMethod member = mo->method(method_index);
    if (!member.isValid())
        return;
    ZByteArray line(4 * traceLevel, ' ');
    line += "Slot: ";
    line += objectText(caller);
    line += member.methodSignature();
    ZTestLog::info(line.constData(), nullptr, 0);
}

void zSignalDumperCallbackEndSignal(ZObject *, int)
{
    if (traceLevel > 0)
        --traceLevel;
}

// "-vs" reaches the dumper through the runner's hooks, set when the library loads.
const bool hooksInstalled = [] {
    ZTest::signalTraceHooks().begin = &ZSignalDumper::startDump;
    ZTest::signalTraceHooks().end = &ZSignalDumper::endDump;
    return true;
}();

} // namespace

void ZSignalDumper::startDump()
{
    static ZSignalSpyCallbackSet set = { zSignalDumperCallback, zSignalDumperCallbackSlot,
                                         zSignalDumperCallbackEndSignal, nullptr };
    zo_register_signal_spy_callbacks(set);
}

void ZSignalDumper::endDump()
{
    static ZSignalSpyCallbackSet nset = { nullptr, nullptr, nullptr, nullptr };
    zo_register_signal_spy_callbacks(nset);
}
