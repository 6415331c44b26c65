// Builds an NDEF message of a text record and a URI record, prints its bytes as they would go
// onto a tag, and reads them back.
#include <corelib/io/zurl.h>
#include <nfc/zndefmessage.h>
#include <nfc/zndefnfctextrecord.h>
#include <nfc/zndefnfcurirecord.h>

#include <cstdio>

int main()
{
    ZNdefNfcTextRecord text;
    text.setLocale(ZString("en"));
    text.setText(ZString("Hello, tag"));

    ZNdefNfcUriRecord uri;
    uri.setUri(ZUrl(ZString("https://www.example.org/nfc")));

    ZNdefMessage message;
    message.append(text);
    message.append(uri);

    const ZByteArray bytes = message.toByteArray();
    std::printf("%d bytes:", int(bytes.size()));
    for (int i = 0; i < bytes.size(); ++i)
        std::printf(" %02x", unsigned(static_cast<unsigned char>(bytes.at(i))));
    std::printf("\n");

    const ZNdefMessage parsed = ZNdefMessage::fromByteArray(bytes);
    for (const ZNdefRecord &record : parsed) {
        const bool wellKnown = record.typeNameFormat() == ZNdefRecord::NfcRtd;
        if (wellKnown && record.type() == "T") {
            const ZNdefNfcTextRecord t(record);
            std::printf("text [%s]: %s\n", t.locale().toStdString().c_str(), t.text().toStdString().c_str());
        } else if (wellKnown && record.type() == "U") {
            std::printf("uri: %s\n", ZNdefNfcUriRecord(record).uri().toString().toStdString().c_str());
        }
    }
    return parsed == message ? 0 : 1;
}
