#ifndef ZHELPDATAINTERFACE_H
#define ZHELPDATAINTERFACE_H

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zshareddata.h"
#include "help/zhelpglobal.h"

// One entry of a table of contents. It owns its children; copies are deep.
class Z_HELP_EXPORT ZHelpDataContentItem
{
public:
    ZHelpDataContentItem(ZHelpDataContentItem *parent, const ZString &title,
                         const ZString &reference);
    ZHelpDataContentItem(const ZHelpDataContentItem &other);
    ZHelpDataContentItem &operator=(const ZHelpDataContentItem &other);
    ~ZHelpDataContentItem();

    ZString title() const;
    ZString reference() const;
    ZList<ZHelpDataContentItem *> children() const;

private:
    ZString m_title;
    ZString m_reference;
    ZList<ZHelpDataContentItem *> m_children;
};

struct Z_HELP_EXPORT ZHelpDataIndexItem
{
    ZHelpDataIndexItem() = default;
    ZHelpDataIndexItem(const ZString &n, const ZString &id, const ZString &r)
        : name(n), identifier(id), reference(r) {}

    // The identifier takes no part.
    bool operator==(const ZHelpDataIndexItem &other) const;

    ZString name;
    ZString identifier;
    ZString reference;
};

struct Z_HELP_EXPORT ZHelpDataCustomFilter
{
    ZStringList filterAttributes;
    ZString name;
};

class ZHelpDataFilterSectionState;

// A group of files with its filter attributes, contents and keywords; copies share one
// state until one of them changes it.
class Z_HELP_EXPORT ZHelpDataFilterSection
{
public:
    ZHelpDataFilterSection();
    ZHelpDataFilterSection(const ZHelpDataFilterSection &other);
    ZHelpDataFilterSection &operator=(const ZHelpDataFilterSection &other);
    ~ZHelpDataFilterSection();

    void addFilterAttribute(const ZString &filter);
    ZStringList filterAttributes() const;

    void addIndex(const ZHelpDataIndexItem &index);
    void setIndices(const ZList<ZHelpDataIndexItem> &indices);
    ZList<ZHelpDataIndexItem> indices() const;

    // The section takes the items; setContents deletes those it held before.
    void addContent(ZHelpDataContentItem *content);
    void setContents(const ZList<ZHelpDataContentItem *> &contents);
    ZList<ZHelpDataContentItem *> contents() const;

    void addFile(const ZString &file);
    void setFiles(const ZStringList &files);
    ZStringList files() const;

private:
    // Writers detach first, so copies never see each other's changes.
    ZExplicitlySharedDataPointer<ZHelpDataFilterSectionState> d;
};

// A documentation set as its author describes it, for the help generator.
class Z_HELP_EXPORT ZHelpDataInterface
{
public:
    ZHelpDataInterface() = default;
    ZHelpDataInterface(const ZHelpDataInterface &) {}
    ZHelpDataInterface &operator=(const ZHelpDataInterface &) { return *this; }
    virtual ~ZHelpDataInterface();

    virtual ZString namespaceName() const = 0;
    virtual ZString virtualFolder() const = 0;
    virtual ZList<ZHelpDataCustomFilter> customFilters() const = 0;
    virtual ZList<ZHelpDataFilterSection> filterSections() const = 0;
    virtual ZMap<ZString, ZVariant> metaData() const = 0;
    virtual ZString rootPath() const = 0;
};

#endif // ZHELPDATAINTERFACE_H
