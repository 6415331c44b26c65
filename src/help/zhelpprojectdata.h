#ifndef ZHELPPROJECTDATA_H
#define ZHELPPROJECTDATA_H

#include "help/zhelpdatainterface.h"

class ZHelpProjectDataPrivate;

// A documentation set read from a help project file. Copies are deep; every readData starts
// afresh.
class Z_HELP_EXPORT ZHelpProjectData : public ZHelpDataInterface
{
public:
    ZHelpProjectData();
    ZHelpProjectData(const ZHelpProjectData &other);
    ZHelpProjectData &operator=(const ZHelpProjectData &other);
    ~ZHelpProjectData() override;

    bool readData(const ZString &fileName);
    ZString errorMessage() const;

    ZString namespaceName() const override;
    ZString virtualFolder() const override;
    ZList<ZHelpDataCustomFilter> customFilters() const override;
    ZList<ZHelpDataFilterSection> filterSections() const override;
    ZMap<ZString, ZVariant> metaData() const override;
    ZString rootPath() const override;

private:
    ZHelpProjectDataPrivate *d;
};

#endif // ZHELPPROJECTDATA_H
