#ifndef ZHELPCONTENTMODEL_H
#define ZHELPCONTENTMODEL_H

#include "corelib/io/zurl.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "help/zhelpglobal.h"

class ZHelpContentItemPrivate;
class ZHelpContentModelPrivate;
class ZHelpContentProvider;
class ZHelpDBReader;
class ZHelpEngineCorePrivate;

// One entry of the table of contents; it owns its descendants.
class Z_HELP_EXPORT ZHelpContentItem
{
public:
    ~ZHelpContentItem();

    ZHelpContentItem *child(int row) const;
    int childCount() const;
    ZString title() const;
    ZUrl url() const;
    int row() const;
    ZHelpContentItem *parent() const;
    int childPosition(ZHelpContentItem *child) const;

private:
    ZHelpContentItem(const ZString &name, const ZString &link, ZHelpDBReader *reader,
                     ZHelpContentItem *parent = nullptr);
    void appendChild(ZHelpContentItem *child);

    ZHelpContentItemPrivate *d;
    friend class ZHelpContentProvider;
    Z_DISABLE_COPY(ZHelpContentItem)
};

// The table of contents of every registered documentation set under one filter, built on a
// worker thread and taken over in one piece.
class Z_HELP_EXPORT ZHelpContentModel : public ZAbstractItemModel
{
    Z_OBJECT

public:
    // The engine creates it with its private data, which becomes its parent.
    explicit ZHelpContentModel(ZHelpEngineCorePrivate *helpEngine);
    ~ZHelpContentModel() override;

    void createContents(const ZString &customFilterName);
    ZHelpContentItem *contentItemAt(const ZModelIndex &index) const;

    ZVariant data(const ZModelIndex &index, int role) const override;
    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override;
    ZModelIndex parent(const ZModelIndex &index) const override;
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override;
    bool isCreatingContents() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void contentsCreationStarted();
    void contentsCreated();

private Z_SLOTS:
    void insertContents();
    void invalidateContents(bool onShutDown = false);

private:
    ZHelpContentModelPrivate *d;
    friend class ZHelpContentModelPrivate;
    Z_DISABLE_COPY(ZHelpContentModel)
};

#endif // ZHELPCONTENTMODEL_H
