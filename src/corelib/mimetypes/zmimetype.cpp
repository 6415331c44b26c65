#include "corelib/mimetypes/zmimetype.h"
#include "corelib/mimetypes/zmimetype_p.h"

ZMimeTypePrivate::ZMimeTypePrivate()
    : loaded(false)
{
}

ZMimeTypePrivate::ZMimeTypePrivate(const ZMimeTypePrivate &other)
    : ZSharedData(other),
      name(other.name),
      localeComments(other.localeComments),
      genericIconName(other.genericIconName),
      iconName(other.iconName),
      globPatterns(other.globPatterns),
      loaded(other.loaded)
{
}

ZMimeTypePrivate::ZMimeTypePrivate(const ZMimeType &other)
    : ZMimeTypePrivate(*other.d)
{
}

void ZMimeTypePrivate::clear()
{
    name.clear();
    localeComments.clear();
    genericIconName.clear();
    iconName.clear();
    globPatterns.clear();
    loaded = false;
}

void ZMimeTypePrivate::addGlobPattern(const ZString &pattern)
{
    globPatterns.append(pattern);
}

ZMimeType::ZMimeType()
    : d(new ZMimeTypePrivate)
{
}

ZMimeType::ZMimeType(const ZMimeType &other) = default;

ZMimeType::ZMimeType(const ZMimeTypePrivate &dd)
    : d(new ZMimeTypePrivate(dd))
{
}

ZMimeType::~ZMimeType() = default;

ZMimeType &ZMimeType::operator=(const ZMimeType &other)
{
    d = other.d;
    return *this;
}

ZMimeType &ZMimeType::operator=(ZMimeType &&other) noexcept
{
    d.swap(other.d);
    return *this;
}

void ZMimeType::swap(ZMimeType &other) noexcept
{
    d.swap(other.d);
}

bool ZMimeType::operator==(const ZMimeType &other) const
{
    return d == other.d || d->name == other.d->name;
}

bool ZMimeType::isValid() const
{
    return !d->name.isEmpty();
}

ZString ZMimeType::name() const
{
    return d->name;
}
