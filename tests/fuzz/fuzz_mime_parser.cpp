// MIME definition documents from outside. The parse must end (true or false with a
// message); what the receiver gets must be usable: globs filed and looked up, magic groups
// matched against the document's own bytes, records copied.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "corelib/mimetypes/zmimeglobpattern_p.h"
#include "corelib/mimetypes/zmimemagicrulematcher_p.h"
#include "corelib/mimetypes/zmimetype_p.h"
#include "corelib/mimetypes/zmimetypeparser_p.h"

namespace {

class Receiver : public ZMimeTypeParserBase
{
public:
    explicit Receiver(const ZByteArray &document) : document(document) {}

    ZMimeAllGlobPatterns globs;
    ZByteArray document;
    int types = 0;

protected:
    bool processGlobPattern(const ZMimeGlobPattern &glob, ZString *) override
    {
        FUZZ_CHECK(!glob.pattern().isEmpty());
        FUZZ_CHECK(!glob.mimeType().isEmpty());
        globs.addGlob(glob);
        return true;
    }
    bool processMimeType(const ZMimeType &mt, ZString *) override
    {
        FUZZ_CHECK(mt.isValid());
        const ZMimeTypePrivate copy(mt);
        FUZZ_CHECK(copy.name == mt.name());
        ++types;
        return true;
    }
    void processParent(const ZString &, const ZString &parent) override { FUZZ_CHECK(!parent.isEmpty()); }
    void processAlias(const ZString &alias, const ZString &) override { FUZZ_CHECK(!alias.isEmpty()); }
    void processMagicMatcher(const ZMimeMagicRuleMatcher &matcher) override
    {
        (void)matcher.matches(document);
        (void)matcher.matches(ZByteArray());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    if (size > (1 << 16))
        return 0;
    const ZByteArray document(reinterpret_cast<const char *>(data), int(size));
    ZBuffer buffer;
    buffer.setData(document);
    FUZZ_CHECK(buffer.open(ZIODevice::ReadOnly));
    Receiver receiver(document);
    ZString error;
    const bool ok = receiver.parse(&buffer, ZString::fromLatin1("fuzz.xml"), &error);
    FUZZ_CHECK(ok || !error.isEmpty());

    const char *names[] = { "a.txt", "README", "x.tar.gz", "Makefile", ".c", "001.vdr" };
    for (const char *name : names)
        (void)receiver.globs.matchingGlobs(ZString::fromLatin1(name), nullptr);
    return 0;
}
