#ifndef ZHELPENGINECORE_P_H
#define ZHELPENGINECORE_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"
#include "help/zhelpglobal.h"

class ZHelpCollectionHandler;
class ZHelpDBReader;
class ZHelpEngineCore;

// What holds pointers to the engine's readers (the content and index models): told before
// the readers go without a setup, so that no worker or tree outlives them.
class Z_HELP_EXPORT ZHelpReaderClient
{
public:
    virtual ~ZHelpReaderClient();
    // With engineDestroyed the client also forgets the engine.
    virtual void readersAboutToBeDeleted(bool engineDestroyed) = 0;
};

// The engine core's state; the content and index providers and the search indexer read it.
// The three reader maps and the file list always describe the same readers.
class Z_HELP_EXPORT ZHelpEngineCorePrivate : public ZObject
{
    Z_OBJECT

public:
    ZHelpEngineCorePrivate();
    ~ZHelpEngineCorePrivate() override;

    virtual void initialize(const ZString &collectionFile, ZHelpEngineCore *helpEngineCore);

    void clearReaders();
    bool runSetup();
    void notifyReaderClients(bool engineDestroyed);

    ZMap<ZString, ZHelpDBReader *> readersByNamespace;
    ZMap<ZString, ZHelpDBReader *> readersByFileName;
    ZMap<ZString, ZHelpDBReader *> readersByFolder; // several per folder, newest first
    ZStringList documentationFiles;
    ZHelpCollectionHandler *collectionHandler = nullptr;
    ZString currentFilter;
    ZString errorText;
    bool setupPending = true;
    bool autoSaveFilter = true;
    ZHelpEngineCore *engine = nullptr;
    ZList<ZHelpReaderClient *> readerClients;

private Z_SLOTS:
    void errorReceived(const ZString &msg);
};

#endif // ZHELPENGINECORE_P_H
