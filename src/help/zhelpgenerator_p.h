#ifndef ZHELPGENERATOR_P_H
#define ZHELPGENERATOR_P_H

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"

class ZByteArray;
class ZDataStream;
class ZHelpDataContentItem;
class ZHelpDataInterface;
class ZHelpGenerator;
class ZSqlQuery;
struct ZHelpDataIndexItem;

class ZHelpGeneratorPrivate
{
public:
    explicit ZHelpGeneratorPrivate(ZHelpGenerator *q) : q(q) {}

    bool generate(ZHelpDataInterface *helpData, const ZString &outputFileName);
    bool checkLinks(const ZHelpDataInterface &helpData);

    bool createTables();
    bool insertFileNotFoundFile();
    bool insertMetaData(const ZMap<ZString, ZVariant> &metaData);
    bool registerVirtualFolder(const ZString &folderName, const ZString &ns);
    bool registerCustomFilter(const ZString &filterName, const ZStringList &filterAttribs);
    bool insertFilterAttributes(const ZStringList &attributes);
    void writeTree(ZDataStream &s, ZHelpDataContentItem *item, int depth);
    bool insertFiles(const ZStringList &files, const ZString &rootPath,
                     const ZStringList &filterAttributes);
    bool insertContents(const ZByteArray &ba, const ZStringList &filterAttributes);
    bool insertKeywords(const ZList<ZHelpDataIndexItem> &keywords,
                        const ZStringList &filterAttributes);
    void cleanupDB();
    void setupProgress(ZHelpDataInterface *helpData);
    void addProgress(double step);

    ZHelpGenerator *q;
    ZString error;
    ZSqlQuery *query = nullptr;
    int namespaceId = -1;
    int virtualFolderId = -1;
    ZMap<ZString, int> fileMap;
    ZMap<int, ZSet<int>> fileFilterMap;
    double progress = 0;
    double oldProgress = 0;
    double contentStep = 0;
    double fileStep = 0;
    double indexStep = 0;
};

#endif // ZHELPGENERATOR_P_H
