#include <help/zhelpdatainterface.h>
#include <help/zhelputilities.h>

#include <cstdio>

int main()
{
    ZHelpDataFilterSection section;
    section.addFile(ZString::fromLatin1("index.html"));
    ZHelpDataFilterSection copy = section;
    copy.addFile(ZString::fromLatin1("other.html"));
    const ZString title = ZHelpUtilities::titleFromHtml(
        ZString::fromLatin1("<html><title>A &amp; B</title></html>"));
    if (section.files().size() != 1 || copy.files().size() != 2
        || title != ZString::fromLatin1("A & B")) {
        std::fprintf(stderr, "unexpected help data\n");
        return 1;
    }
    std::puts("ok");
    return 0;
}
