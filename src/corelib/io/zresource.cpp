#include "corelib/io/zresource.h"
#include "corelib/io/zresource_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdir.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring_format_p.h"
#include "corelib/thread/zmutex.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The registry: roots in registration order (each list entry holds one reference) and the
// search paths, newest first, under one recursive mutex, since lookups that hold it load
// paths that take it again.
namespace {
struct ResourceRootList : ZList<ZResourceRoot *> {
    ~ResourceRootList()
    {
        for (ZResourceRoot *root : *this) {
            if (!root->ref.deref())
                delete root;
        }
    }
};
struct RecursiveMutex : ZMutex {
    RecursiveMutex() : ZMutex(ZMutex::Recursive) {}
};
} // namespace

Z_GLOBAL_STATIC(ResourceRootList, resourceRootList)
Z_GLOBAL_STATIC(ZStringList, resourceSearchPathList)
Z_GLOBAL_STATIC(RecursiveMutex, resourceRegistryMutex)

static ZString normalizeMountPath(const ZString &path)
{
    ZString root = path;
    if (root.startsWith(ZLatin1Char(':')))
        root = root.mid(1);
    if (!root.isEmpty())
        root = ZDir::cleanPath(root);
    return root;
}

static void releaseRoot(ZResourceRoot *root)
{
    if (!root->ref.deref())
        delete root;
}

static void defaultLocale(ZLocale::Language *language, ZLocale::Country *country)
{
    const ZLocaleData *data = ZoStringFormat::defaultLocaleData(nullptr);
    *language = ZLocale::Language(data->m_language_id);
    *country = ZLocale::Country(data->m_country_id);
}

// ---- ZResourcePrivate ----

void ZResourcePrivate::discardLookup()
{
    absoluteFilePath.clear();
    compressed = false;
    container = false;
    data = nullptr;
    size = 0;
    children.clear();
    for (ZResourceRoot *root : related)
        releaseRoot(root);
    related.clear();
}

bool ZResourcePrivate::load(const ZString &file)
{
    related.clear();
    ZMutex *mutex = resourceRegistryMutex();
    ResourceRootList *list = resourceRootList();
    if (!mutex || !list)
        return false;
    ZMutexLocker lock(mutex);
    const ZString cleaned = ZDir::cleanPath(file);
    for (ZResourceRoot *root : *list) {
        const int node = root->lookupNode(cleaned, language, country);
        if (node != -1) {
            if (related.isEmpty()) {
                container = root->isDirectory(node);
                if (!container) {
                    data = root->nodeData(node, &size);
                    compressed = root->isCompressed(node);
                } else {
                    data = nullptr;
                    size = 0;
                    compressed = false;
                }
            } else if (root->isDirectory(node) != container) {
                zWarning("ZResourceInfo: Resource [%s] has both data and children!",
                         file.toLatin1().constData());
            }
            root->ref.ref();
            related.append(root);
        } else if (root->coversMountPrefix(file)) {
            container = true;
            data = nullptr;
            size = 0;
            compressed = false;
            root->ref.ref();
            related.append(root);
        }
    }
    return !related.isEmpty();
}

void ZResourcePrivate::ensureResolved() const
{
    if (!related.isEmpty())
        return;
    ZResourcePrivate *that = const_cast<ZResourcePrivate *>(this);
    if (fileName == ZLatin1String(":"))
        that->fileName += ZLatin1Char('/');
    that->absoluteFilePath = fileName;
    if (!that->absoluteFilePath.startsWith(ZLatin1Char(':')))
        that->absoluteFilePath.insert(0, ZLatin1Char(':'));

    ZString path = fileName;
    if (path.startsWith(ZLatin1Char(':')))
        path = path.mid(1);
    if (path.startsWith(ZLatin1Char('/'))) {
        that->load(path);
        return;
    }
    ZMutex *mutex = resourceRegistryMutex();
    if (!mutex)
        return;
    ZMutexLocker lock(mutex);
    ZStringList candidates;
    if (ZStringList *paths = resourceSearchPathList())
        candidates = *paths;
    candidates.append(ZString());
    for (const ZString &searchPath : std::as_const(candidates)) {
        const ZString candidate = searchPath + ZLatin1Char('/') + path;
        if (that->load(candidate)) {
            that->absoluteFilePath = ZLatin1Char(':') + candidate;
            return;
        }
    }
}

void ZResourcePrivate::ensureChildList() const
{
    ensureResolved();
    if (!children.isEmpty() || !container || related.isEmpty())
        return;
    ZResourcePrivate *that = const_cast<ZResourcePrivate *>(this);
    const ZString path = absoluteFilePath.mid(1);
    const ZString cleaned = ZDir::cleanPath(path);
    ZLocale::Language lang;
    ZLocale::Country ctry;
    defaultLocale(&lang, &ctry);
    for (ZResourceRoot *root : related) {
        ZString next;
        if (root->coversMountPrefix(path, &next) && !next.isEmpty()) {
            if (!that->children.contains(next))
                that->children.append(next);
            continue;
        }
        const int node = root->lookupNode(cleaned, lang, ctry);
        if (node == -1)
            continue;
        for (const ZString &child : root->nodeChildren(node)) {
            if (!that->children.contains(child))
                that->children.append(child);
        }
    }
}

// ---- ZResource ----

ZResource::ZResource(const ZString &file) : d_ptr(new ZResourcePrivate(this))
{
    defaultLocale(&d_ptr->language, &d_ptr->country);
    d_ptr->fileName = file;
}

ZResource::ZResource(const ZString &file, ZLocale::Language language, ZLocale::Country country)
    : d_ptr(new ZResourcePrivate(this))
{
    d_ptr->language = language;
    d_ptr->country = country;
    d_ptr->fileName = file;
}

ZResource::~ZResource()
{
    delete d_ptr;
}

void ZResource::setFileName(const ZString &file)
{
    d_ptr->discardLookup();
    d_ptr->fileName = file;
}

ZString ZResource::fileName() const
{
    d_ptr->ensureResolved();
    return d_ptr->fileName;
}

ZString ZResource::absoluteFilePath() const
{
    d_ptr->ensureResolved();
    return d_ptr->absoluteFilePath;
}

void ZResource::setLocale(ZLocale::Language language, ZLocale::Country country)
{
    d_ptr->discardLookup();
    d_ptr->language = language;
    d_ptr->country = country;
}

ZLocale::Language ZResource::language() const { return d_ptr->language; }
ZLocale::Country ZResource::country() const { return d_ptr->country; }

bool ZResource::isValid() const
{
    d_ptr->ensureResolved();
    return !d_ptr->related.isEmpty();
}

bool ZResource::isCompressed() const
{
    d_ptr->ensureResolved();
    return d_ptr->compressed;
}

zint64 ZResource::size() const
{
    d_ptr->ensureResolved();
    return d_ptr->size;
}

const uchar *ZResource::data() const
{
    d_ptr->ensureResolved();
    return d_ptr->data;
}

bool ZResource::isDir() const
{
    d_ptr->ensureResolved();
    return d_ptr->container;
}

ZStringList ZResource::children() const
{
    d_ptr->ensureChildList();
    return d_ptr->children;
}

void ZResource::addSearchPath(const ZString &path)
{
    if (!path.startsWith(ZLatin1Char('/'))) {
        zWarning("ZResource::addResourceSearchPath: Search paths must be absolute (start with /) [%s]",
                 path.toLocal8Bit().constData());
        return;
    }
    ZMutex *mutex = resourceRegistryMutex();
    ZStringList *paths = resourceSearchPathList();
    if (!mutex || !paths)
        return;
    ZMutexLocker lock(mutex);
    paths->prepend(path);
}

ZStringList ZResource::searchPaths()
{
    ZMutex *mutex = resourceRegistryMutex();
    ZStringList *paths = resourceSearchPathList();
    if (!mutex || !paths)
        return ZStringList();
    ZMutexLocker lock(mutex);
    return *paths;
}

// ---- registration ----

bool zRegisterResourceData(int version, const unsigned char *tree, const unsigned char *names,
                           const unsigned char *payload)
{
    ZMutex *mutex = resourceRegistryMutex();
    ResourceRootList *list = resourceRootList();
    if (version != 1 || !mutex || !list)
        return false;
    ZMutexLocker lock(mutex);
    ZResourceRoot probe(tree, names, payload);
    for (ZResourceRoot *root : std::as_const(*list)) {
        if (*root == probe)
            return true;
    }
    ZResourceRoot *root = new ZResourceRoot(tree, names, payload);
    root->ref.ref();
    list->append(root);
    return true;
}

bool zUnregisterResourceData(int version, const unsigned char *tree, const unsigned char *names,
                             const unsigned char *payload)
{
    ZMutex *mutex = resourceRegistryMutex();
    ResourceRootList *list = resourceRootList();
    if (version != 1 || !mutex || !list)
        return false;
    ZMutexLocker lock(mutex);
    ZResourceRoot probe(tree, names, payload);
    for (int i = 0; i < list->size();) {
        ZResourceRoot *root = list->at(i);
        if (*root == probe) {
            list->removeAt(i);
            releaseRoot(root);
        } else {
            ++i;
        }
    }
    return true;
}

static bool appendRoot(ZResourceRoot *root)
{
    ZMutex *mutex = resourceRegistryMutex();
    ResourceRootList *list = resourceRootList();
    if (!mutex || !list) {
        delete root;
        return false;
    }
    ZMutexLocker lock(mutex);
    root->ref.ref();
    list->append(root);
    return true;
}

bool ZResource::registerResource(const ZString &fileName, const ZString &mountPath)
{
    const ZString root = normalizeMountPath(mountPath);
    if (!root.isEmpty() && !root.startsWith(ZLatin1Char('/'))) {
        zWarning("ZDir::registerResource: Registering a resource [%s] must be rooted in an absolute path (start with /) [%s]",
                 fileName.toLocal8Bit().constData(), mountPath.toLocal8Bit().constData());
        return false;
    }
    ZDynamicFileResourceRoot *fileRoot = new ZDynamicFileResourceRoot(root);
    if (!fileRoot->attachFile(fileName)) {
        delete fileRoot;
        return false;
    }
    return appendRoot(fileRoot);
}

bool ZResource::registerResource(const uchar *data, const ZString &mountPath)
{
    const ZString root = normalizeMountPath(mountPath);
    if (!root.isEmpty() && !root.startsWith(ZLatin1Char('/'))) {
        zWarning("ZDir::registerResource: Registering a resource [%p] must be rooted in an absolute path (start with /) [%s]",
                 static_cast<const void *>(data), mountPath.toLocal8Bit().constData());
        return false;
    }
    ZDynamicBufferResourceRoot *bufferRoot = new ZDynamicBufferResourceRoot(root);
    if (!bufferRoot->attachBuffer(data)) {
        delete bufferRoot;
        return false;
    }
    return appendRoot(bufferRoot);
}

template <typename Match>
static bool unregisterRoot(const ZString &mountPath, Match match)
{
    const ZString root = normalizeMountPath(mountPath);
    ZMutex *mutex = resourceRegistryMutex();
    ResourceRootList *list = resourceRootList();
    if (!mutex || !list)
        return false;
    ZMutexLocker lock(mutex);
    for (int i = 0; i < list->size(); ++i) {
        ZResourceRoot *res = list->at(i);
        if (match(res) && res->mountPath() == root) {
            list->removeAt(i);
            if (!res->ref.deref()) {
                delete res;
                return true;
            }
            return false;
        }
    }
    return false;
}

bool ZResource::unregisterResource(const ZString &fileName, const ZString &mountPath)
{
    return unregisterRoot(mountPath, [&](ZResourceRoot *res) {
        return res->rootKind() == ZResourceRoot::FileRoot
            && static_cast<ZDynamicFileResourceRoot *>(res)->mappingFile() == fileName;
    });
}

bool ZResource::unregisterResource(const uchar *data, const ZString &mountPath)
{
    return unregisterRoot(mountPath, [&](ZResourceRoot *res) {
        return res->rootKind() == ZResourceRoot::BufferRoot
            && static_cast<ZDynamicBufferResourceRoot *>(res)->mappingBuffer() == data;
    });
}

// ---- file roots ----

ZDynamicFileResourceRoot::~ZDynamicFileResourceRoot()
{
    delete[] owned;
}

bool ZDynamicFileResourceRoot::attachFile(const ZString &file)
{
    const ZByteArray native = file.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    const zint64 size = st.st_size;
    uchar *bytes = new (std::nothrow) uchar[size_t(size ? size : 1)];
    if (!bytes) {
        ::close(fd);
        return false;
    }
    zint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done != size || !attachBuffer(bytes, size)) {
        delete[] bytes;
        return false;
    }
    owned = bytes;
    fileName = file;
    return true;
}
