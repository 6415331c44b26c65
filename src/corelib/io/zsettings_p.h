#ifndef ZSETTINGS_P_H
#define ZSETTINGS_P_H

// The private data of ZSettings is also the interface of its back end: the group state,
// status and update flag live here, the storage operations are virtual. Keys given to the
// storage operations are full keys (current prefix included, normalised).

#include "corelib/io/zsettings.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zvector.h"

// One level of the group stack. index: -1 plain group; 0 array before an element was
// chosen; i + 1 while element i is current. sizeGuess: -1 when the size is not counted,
// otherwise the largest element index + 1 chosen so far.
class ZSettingsGroupFrame
{
public:
    ZSettingsGroupFrame() : index(-1), sizeGuess(-1) {}
    explicit ZSettingsGroupFrame(const ZString &groupName) : name(groupName), index(-1), sizeGuess(-1) {}
    ZSettingsGroupFrame(const ZString &arrayName, bool countSize)
        : name(arrayName), index(0), sizeGuess(countSize ? 0 : -1) {}

    // The name, then "/" and the index once an element is chosen.
    ZString toString() const;
    bool isArray() const { return index != -1; }

    ZString name;
    int index;
    int sizeGuess;
};
Z_DECLARE_TYPEINFO(ZSettingsGroupFrame, Z_RELOCATABLE_TYPE);

class Z_CORE_EXPORT ZSettingsPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZSettings)

public:
    enum ChildKind { AllKeysKind = 0, ChildKeysKind = 1, ChildGroupsKind = 2 };

    explicit ZSettingsPrivate(ZSettings::Format format);
    ZSettingsPrivate(ZSettings::Format format, ZSettings::Scope scope,
                     const ZString &organization, const ZString &application);
    ~ZSettingsPrivate() override;

    // Removes the key and every key below it.
    virtual void remove(const ZString &key) = 0;
    virtual void store(const ZString &key, const ZVariant &value) = 0;
    // Whether the key exists; its value goes to *value when value is not null.
    virtual bool fetch(const ZString &key, ZVariant *value) const = 0;
    // Sorted, without duplicates.
    virtual ZStringList listChildren(const ZString &prefix, ChildKind kind) const = 0;
    virtual void clear() = 0;
    virtual void sync() = 0;
    virtual void flushPending() = 0;
    virtual bool isWritable() const = 0;
    virtual ZString fileName() const = 0;

    // Drops leading and trailing "/" and collapses runs of "/" inside.
    static ZString normaliseKey(const ZString &key);
    // Warns "empty key" and returns the empty text for a key that normalises to nothing.
    ZString fullKey(const ZString &key) const;
    void pushGroup(const ZSettingsGroupFrame &frame);
    // Keeps the first error: a new error replaces only StatusOk; StatusOk resets.
    void raiseStatus(ZSettings::Status newStatus) const;
    // Adds what key (relative to the listed prefix) contributes to a listing of kind.
    static void collectChild(const ZString &key, ChildKind kind, ZMap<ZString, ZString> &result);

    void scheduleUpdate();
    void applyUpdate();

    static ZSettingsPrivate *createBackEnd(ZSettings::Format format, ZSettings::Scope scope,
                                           const ZString &organization, const ZString &application);
    static ZSettingsPrivate *createBackEnd(const ZString &fileName, ZSettings::Format format);

    ZSettings::Format format;
    ZSettings::Scope scope;
    ZString organizationName;
    ZString applicationName;
    ZTextCodec *iniCodec;
    ZVector<ZSettingsGroupFrame> groupStack;
    ZString currentPrefix;
    int writeFileIndex;
    bool fallbacksEnabled;
    bool updatePending;
    mutable ZSettings::Status status;
};

#endif // ZSETTINGS_P_H
