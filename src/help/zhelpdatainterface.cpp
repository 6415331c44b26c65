#include "help/zhelpdatainterface.h"

namespace {

void deleteItems(const ZList<ZHelpDataContentItem *> &items)
{
    for (ZHelpDataContentItem *item : items)
        delete item;
}

} // namespace

class ZHelpDataFilterSectionState : public ZSharedData
{
public:
    ZHelpDataFilterSectionState() = default;
    // Copy on write gives the copy trees of its own, so no item is deleted twice.
    ZHelpDataFilterSectionState(const ZHelpDataFilterSectionState &other)
        : ZSharedData(other), filterAttributes(other.filterAttributes),
          indices(other.indices), files(other.files)
    {
        for (const ZHelpDataContentItem *item : other.contents)
            contents.append(new ZHelpDataContentItem(*item));
    }
    ZHelpDataFilterSectionState &operator=(const ZHelpDataFilterSectionState &) = delete;
    ~ZHelpDataFilterSectionState() { deleteItems(contents); }

    ZStringList filterAttributes;
    ZList<ZHelpDataIndexItem> indices;
    ZList<ZHelpDataContentItem *> contents;
    ZStringList files;
};

ZHelpDataContentItem::ZHelpDataContentItem(ZHelpDataContentItem *parent, const ZString &title,
                                           const ZString &reference)
    : m_title(title), m_reference(reference)
{
    if (parent)
        parent->m_children.append(this);
}

ZHelpDataContentItem::ZHelpDataContentItem(const ZHelpDataContentItem &other)
    : m_title(other.m_title), m_reference(other.m_reference)
{
    for (const ZHelpDataContentItem *child : other.m_children)
        m_children.append(new ZHelpDataContentItem(*child));
}

ZHelpDataContentItem &ZHelpDataContentItem::operator=(const ZHelpDataContentItem &other)
{
    if (this == &other)
        return *this;
    // Copy first: other may lie inside the subtree about to be deleted.
    ZList<ZHelpDataContentItem *> children;
    for (const ZHelpDataContentItem *child : other.m_children)
        children.append(new ZHelpDataContentItem(*child));
    m_title = other.m_title;
    m_reference = other.m_reference;
    deleteItems(m_children);
    m_children = children;
    return *this;
}

ZHelpDataContentItem::~ZHelpDataContentItem()
{
    deleteItems(m_children);
}

ZString ZHelpDataContentItem::title() const { return m_title; }
ZString ZHelpDataContentItem::reference() const { return m_reference; }
ZList<ZHelpDataContentItem *> ZHelpDataContentItem::children() const { return m_children; }

bool ZHelpDataIndexItem::operator==(const ZHelpDataIndexItem &other) const
{
    return name == other.name && reference == other.reference;
}

ZHelpDataFilterSection::ZHelpDataFilterSection() : d(new ZHelpDataFilterSectionState) {}
ZHelpDataFilterSection::ZHelpDataFilterSection(const ZHelpDataFilterSection &other) = default;
ZHelpDataFilterSection &ZHelpDataFilterSection::operator=(const ZHelpDataFilterSection &other) = default;
ZHelpDataFilterSection::~ZHelpDataFilterSection() = default;

void ZHelpDataFilterSection::addFilterAttribute(const ZString &filter) { d.detach(); d->filterAttributes.append(filter); }
ZStringList ZHelpDataFilterSection::filterAttributes() const { return d->filterAttributes; }

void ZHelpDataFilterSection::addIndex(const ZHelpDataIndexItem &index) { d.detach(); d->indices.append(index); }
void ZHelpDataFilterSection::setIndices(const ZList<ZHelpDataIndexItem> &indices) { d.detach(); d->indices = indices; }
ZList<ZHelpDataIndexItem> ZHelpDataFilterSection::indices() const { return d->indices; }

void ZHelpDataFilterSection::addContent(ZHelpDataContentItem *content) { d.detach(); d->contents.append(content); }
void ZHelpDataFilterSection::setContents(const ZList<ZHelpDataContentItem *> &contents)
{
    d.detach();
    ZHelpDataFilterSectionState *state = d.data();
    deleteItems(state->contents);
    state->contents = contents;
}
ZList<ZHelpDataContentItem *> ZHelpDataFilterSection::contents() const { return d->contents; }

void ZHelpDataFilterSection::addFile(const ZString &file) { d.detach(); d->files.append(file); }
void ZHelpDataFilterSection::setFiles(const ZStringList &files) { d.detach(); d->files = files; }
ZStringList ZHelpDataFilterSection::files() const { return d->files; }

ZHelpDataInterface::~ZHelpDataInterface() = default;
