#include <corelib/text/zstring.h>
#include <nfc/zndefmessage.h>
#include <nfc/zndefnfctextrecord.h>

#include <cstdio>

int main()
{
    ZNdefNfcTextRecord text;
    text.setLocale(ZString::fromLatin1("en"));
    text.setText(ZString::fromLatin1("Hi"));
    const ZByteArray bytes = ZNdefMessage(text).toByteArray();
    const ZNdefMessage back = ZNdefMessage::fromByteArray(bytes);
    if (bytes.size() != 9 || back.count() != 1 || ZNdefNfcTextRecord(back.first()).text() != ZString::fromLatin1("Hi")) {
        std::fprintf(stderr, "wrong result: %d bytes\n", bytes.size());
        return 1;
    }
    std::puts("ok");
    return 0;
}
