#ifndef ZSTRINGLISTMODEL_H
#define ZSTRINGLISTMODEL_H

// A list model over a list of strings: one column, one row per string, shown and edited
// as the item's text.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/text/zstringlist.h"

class Z_CORE_EXPORT ZStringListModel : public ZAbstractListModel
{
    Z_OBJECT

public:
    explicit ZStringListModel(ZObject *parent = nullptr);
    explicit ZStringListModel(const ZStringList &strings, ZObject *parent = nullptr);
    ~ZStringListModel();

    ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const override;
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;

    ZVariant data(const ZModelIndex &index, int role) const override;
    // Emits dataChanged even when the string stays the same.
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override;

    Zo::ItemFlags flags(const ZModelIndex &index) const override;

    // The parent is not passed on: rows always go in at the top level.
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;

    // Case-sensitive, by UTF-16 code units; not stable. The column is not looked at.
    void sort(int column, Zo::SortOrder order = Zo::AscendingOrder) override;

    ZStringList stringList() const;
    // A model reset: persistent indexes die.
    void setStringList(const ZStringList &strings);

    Zo::DropActions supportedDropActions() const override;

private:
    Z_DISABLE_COPY(ZStringListModel)
    ZStringList lst;
};

#endif // ZSTRINGLISTMODEL_H
