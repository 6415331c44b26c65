// Help file text: declared character set, decoding, title and lower-cased text extraction.
//
// Input: the bytes of one help file. Invariants: the character set is never empty; the
// extracted text is never longer than the decoded text (a tag or reference never yields
// more than it consumes); the title is never longer than the decoded text unless it is the
// "Untitled" text.

#include "fuzz_common.h"

#include "help/zhelpdocumentparser_p.h"
#include "help/zhelpentities_p.h"
#include "help/zhelputilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    const ZByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    FUZZ_CHECK(!ZHelpUtilities::charsetOfData(bytes).isEmpty());

    const ZHelpDocumentParser parser(ZString::fromLatin1("zohelp://fuzz/doc/a.html"), bytes);
    const ZString text = parser.text();
    FUZZ_CHECK(parser.plainText().size() <= text.size());

    const ZString title = ZHelpUtilities::titleFromHtml(text);
    FUZZ_CHECK(title == ZString::fromLatin1("Untitled") || title.size() <= text.size());
    FUZZ_CHECK(ZHelpHtml::plainTextOfHtml(text).size() <= text.size());
    return 0;
}
