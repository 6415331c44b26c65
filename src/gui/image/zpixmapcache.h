#ifndef ZPIXMAPCACHE_H
#define ZPIXMAPCACHE_H

#include "corelib/tools/zlist.h"
#include "gui/image/zpixmap.h"

#include <utility>

// The process-wide cache of pixmaps, by caller-chosen string or by issued key, within a
// cost limit in kilobytes. GUI thread only.
class Z_GUI_EXPORT ZPixmapCache
{
public:
    class KeyData;
    class Z_GUI_EXPORT Key
    {
    public:
        Key();
        Key(const Key &other);
        ~Key();
        bool operator==(const Key &key) const;
        bool operator!=(const Key &key) const { return !operator==(key); }
        Key &operator=(const Key &other);

    private:
        KeyData *d;
        friend class ZPMCache;
        friend class ZPixmapCache;
    };

    static int cacheLimit();
    static void setCacheLimit(int);
    static ZPixmap *find(const ZString &key);
    static bool find(const ZString &key, ZPixmap &pixmap);
    static bool find(const ZString &key, ZPixmap *pixmap);
    static bool find(const Key &key, ZPixmap *pixmap);
    static bool insert(const ZString &key, const ZPixmap &pixmap);
    static Key insert(const ZPixmap &pixmap);
    static bool replace(const Key &key, const ZPixmap &pixmap);
    static void remove(const ZString &key);
    static void remove(const Key &key);
    static void clear();

    // Internal and test use.
    static void flushDetachedPixmaps();
    static int totalUsed();
    static ZList<std::pair<ZString, ZPixmap>> allPixmaps();
};

#endif // ZPIXMAPCACHE_H
