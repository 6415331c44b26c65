#include <sql/kernel/zsqlfield.h>
#include <sql/kernel/zsqlrecord.h>

#include <cstdio>

int main()
{
    ZSqlRecord record;
    record.append(ZSqlField(ZString::fromLatin1("id"), ZVariant::Int));
    record.setValue(ZString::fromLatin1("ID"), 42);
    if (record.value(0).toInt() != 42) {
        std::fprintf(stderr, "wrong value\n");
        return 1;
    }
    std::puts("ok");
    return 0;
}
