#include "corelib/kernel/ztranslator.h"
#include "corelib/kernel/ztranslator_p.h"

#include "corelib/io/zresource.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zcoreevent.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZTranslatorSupport;

namespace {

const uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                         0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

bool isRelative(const ZString &path)
{
    return !path.startsWith(ZLatin1Char('/')) && !path.startsWith(ZLatin1Char(':'));
}

// A candidate is taken when it names a readable regular file.
bool isReadableFile(const ZString &path)
{
    if (path.startsWith(ZLatin1Char(':'))) {
        ZResource res(path);
        return res.isValid() && res.data();
    }
    const ZByteArray native = path.toLocal8Bit();
    struct stat st;
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), R_OK) == 0;
}

ZString directoryPrefix(const ZString &filename, const ZString &directory)
{
    if (!isRelative(filename) || directory.isEmpty() || directory.endsWith(ZLatin1Char('/')))
        return isRelative(filename) ? directory : ZString();
    return directory + ZLatin1Char('/');
}

bool readAll(int fd, uchar *buffer, zint64 size)
{
    zint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ZTranslatorPrivate::~ZTranslatorPrivate() {}

ZTranslator::ZTranslator(ZObject *parent) : ZObject(*new ZTranslatorPrivate, parent) {}

ZTranslator::ZTranslator(ZTranslatorPrivate &dd, ZObject *parent) : ZObject(dd, parent) {}

ZTranslator::~ZTranslator()
{
    if (ZCoreApplication::instance())
        ZCoreApplication::removeTranslator(this);
    Z_D(ZTranslator);
    d->clear();
}

ZString ZTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                               int n) const
{
    Z_D(const ZTranslator);
    return d->lookup(context, sourceText, disambiguation, n);
}

bool ZTranslator::isEmpty() const
{
    Z_D(const ZTranslator);
    return !d->catalogueData && !d->catalogueLength && !d->messageBlock && !d->hashBlock
        && !d->contextBlock && d->subTranslators.isEmpty();
}

void ZTranslatorPrivate::clear()
{
    ZTranslator *q = z_func();
    if (catalogueData && catalogueLength && !resource)
        delete[] catalogueData;
    delete resource;
    resource = nullptr;
    catalogueData = nullptr;
    catalogueLength = 0;
    messageBlock = hashBlock = contextBlock = pluralRuleBlock = nullptr;
    messageBlockLength = hashBlockLength = contextBlockLength = pluralRuleBlockLength = 0;
    deleteAll(subTranslators);
    if (ZCoreApplicationPrivate::isTranslatorInstalled(q))
        ZCoreApplication::postEvent(ZCoreApplication::instance(), new ZEvent(ZEvent::LanguageChange));
}

bool ZTranslatorPrivate::loadFile(const ZString &path, const ZString &directory)
{
    if (path.startsWith(ZLatin1Char(':'))) {
        ZResource *res = new ZResource(path);
        if (res->isValid() && !res->isCompressed() && res->size() > 16
            && memcmp(res->data(), magic, 16) == 0) {
            resource = res;
            catalogueData = const_cast<uchar *>(res->data());
            catalogueLength = zuint32(res->size());
        } else {
            delete res;
        }
    }

    if (!resource) {
        const ZByteArray native = path.toLocal8Bit();
        int fd;
        do {
            fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false;
        struct stat st;
        uchar head[16];
        if (::fstat(fd, &st) != 0 || st.st_size <= 16 || st.st_size >= 4294967295LL
            || !readAll(fd, head, 16) || memcmp(head, magic, 16) != 0) {
            ::close(fd);
            return false;
        }
        catalogueLength = zuint32(st.st_size);
        catalogueData = new (std::nothrow) uchar[catalogueLength];
        const bool read = catalogueData && ::lseek(fd, 0, SEEK_SET) == 0
            && readAll(fd, catalogueData, catalogueLength);
        ::close(fd);
        if (!read) {
            delete[] catalogueData;
            catalogueData = nullptr;
            catalogueLength = 0;
            return false;
        }
    }

    if (parse(catalogueData, catalogueLength, directory))
        return true;
    if (!resource)
        delete[] catalogueData;
    delete resource;
    resource = nullptr;
    catalogueData = nullptr;
    catalogueLength = 0;
    return false;
}

bool ZTranslator::load(const ZString &filename, const ZString &directory, const ZString &searchDelimiters,
                       const ZString &suffix)
{
    Z_D(ZTranslator);
    d->clear();
    const ZString prefix = directoryPrefix(filename, directory);
    const ZString delimiters = searchDelimiters.isNull() ? ZString(ZLatin1String("_.")) : searchDelimiters;
    const ZString ending = suffix.isNull() ? ZString(ZLatin1String(".zmt")) : suffix;

    ZString name = filename;
    for (;;) {
        for (const ZString &candidate : {joinTexts(prefix, name, ending, ZString()),
                                         joinTexts(prefix, name, ZString(), ZString())}) {
            if (isReadableFile(candidate))
                return d->loadFile(candidate, directory);
        }
        int rightmost = 0;
        for (ZChar delimiter : delimiters)
            rightmost = std::max(rightmost, name.lastIndexOf(delimiter));
        if (rightmost <= 0)
            return false;
        name.truncate(rightmost);
    }
}

bool ZTranslator::load(const ZStringList &uiLanguages, const ZString &filename, const ZString &prefix,
                       const ZString &directory, const ZString &suffix)
{
    Z_D(ZTranslator);
    d->clear();
    const ZString path = directoryPrefix(filename, directory);
    const ZString ending = suffix.isNull() ? ZString(ZLatin1String(".zmt")) : suffix;

    ZStringList candidates;
    ZStringList languages;
    for (ZString language : uiLanguages) {
        language.replace(ZLatin1Char('-'), ZLatin1Char('_'));
        candidates << joinTexts(path, filename, prefix, language, ending)
                   << joinTexts(path, filename, prefix, language);
        languages.append(language);
    }
    for (ZString language : std::as_const(languages)) {
        for (int cut; (cut = language.lastIndexOf(ZLatin1Char('_'))) > 0;) {
            language.truncate(cut);
            candidates << joinTexts(path, filename, prefix, language, ending)
                       << joinTexts(path, filename, prefix, language);
        }
    }
    if (!suffix.isNull())
        candidates << joinTexts(path, filename, suffix, ZString());
    candidates << joinTexts(path, filename, prefix, ZString()) << joinTexts(path, filename, ZString(), ZString());

    for (const ZString &candidate : std::as_const(candidates)) {
        if (isReadableFile(candidate))
            return d->loadFile(candidate, directory);
    }
    return false;
}
