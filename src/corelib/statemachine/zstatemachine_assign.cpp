// Property assignments and the restore policy.
//
// Under RestoreProperties the machine remembers, per state, the value a property had before
// that state (or a state it took the value over from) first set it:
//  1. An entered state that writes a property for which it has no saved value takes the saved
//     value of the exited states (outermost first), or the property's current value when none
//     has one; the exited states forget the key.
//  2. Keys saved by exited states and not set again by an entered state become restore
//     assignments of the first entered state, written after that state's own assignments.
//  3. Saved values are never cleared wholesale; they move or are consumed by a restore.

#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/statemachine/zstate_p.h"

bool ZStateMachinePrivate::hasRestorable(ZAbstractState *state, ZObject *object,
                                         const ZByteArray &propertyName) const
{
    const auto it = registeredRestorablesForState.constFind(state);
    return it != registeredRestorablesForState.constEnd()
        && it.value().contains(RestorableKey(object, propertyName));
}

ZVariant ZStateMachinePrivate::savedValueForRestorable(const ZList<ZAbstractState *> &exitedStates_sorted,
                                                       ZObject *object, const ZByteArray &propertyName)
{
    const RestorableKey key(object, propertyName);
    // Exit order puts descendants first: walk from the end so the outermost state wins.
    for (int i = exitedStates_sorted.size() - 1; i >= 0; --i) {
        const auto it = registeredRestorablesForState.constFind(exitedStates_sorted.at(i));
        if (it == registeredRestorablesForState.constEnd())
            continue;
        const auto vit = it.value().constFind(key);
        if (vit != it.value().constEnd())
            return vit.value();
    }
    return object->property(propertyName.constData());
}

void ZStateMachinePrivate::registerRestorable(ZAbstractState *state, ZObject *object,
                                              const ZByteArray &propertyName, const ZVariant &value)
{
    ZHash<RestorableKey, ZVariant> &restorables = registeredRestorablesForState[state];
    const RestorableKey key(object, propertyName);
    if (!restorables.contains(key)) // the first saved value is the one to restore
        restorables.insert(key, value);
}

void ZStateMachinePrivate::unregisterRestorables(const ZList<ZAbstractState *> &states, ZObject *object,
                                                 const ZByteArray &propertyName)
{
    const RestorableKey key(object, propertyName);
    for (ZAbstractState *s : states) {
        auto it = registeredRestorablesForState.find(s);
        if (it == registeredRestorablesForState.end())
            continue;
        it.value().remove(key);
        if (it.value().isEmpty())
            registeredRestorablesForState.erase(it);
    }
}

ZList<ZPropertyAssignment>
ZStateMachinePrivate::restorablesToPropertyList(const ZHash<RestorableKey, ZVariant> &restorables) const
{
    ZList<ZPropertyAssignment> result;
    for (auto it = restorables.constBegin(); it != restorables.constEnd(); ++it) {
        ZObject *object = it.key().object();
        if (!object) // saved values of destroyed objects are never restored
            continue;
        result.append(ZPropertyAssignment(object, it.key().property(), it.value(), /*explicitlySet=*/false));
    }
    return result;
}

ZHash<RestorableKey, ZVariant>
ZStateMachinePrivate::computePendingRestorables(const ZList<ZAbstractState *> &statesToExit_sorted) const
{
    ZHash<RestorableKey, ZVariant> restorables;
    for (int i = statesToExit_sorted.size() - 1; i >= 0; --i) {
        const auto it = registeredRestorablesForState.constFind(statesToExit_sorted.at(i));
        if (it == registeredRestorablesForState.constEnd())
            continue;
        for (auto vit = it.value().constBegin(); vit != it.value().constEnd(); ++vit) {
            if (!restorables.contains(vit.key()))
                restorables.insert(vit.key(), vit.value());
        }
    }
    return restorables;
}

ZHash<ZAbstractState *, ZList<ZPropertyAssignment>>
ZStateMachinePrivate::computePropertyAssignments(const ZList<ZAbstractState *> &statesToEnter_sorted,
                                                 ZHash<RestorableKey, ZVariant> &pendingRestorables) const
{
    ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> assignmentsForState;
    for (ZAbstractState *s : statesToEnter_sorted) {
        ZState *state = toStandardState(s);
        if (!state)
            continue;
        ZList<ZPropertyAssignment> &assignments = ZStatePrivate::get(state)->propertyAssignments;
        for (int i = 0; i < assignments.size();) {
            const ZPropertyAssignment &assn = assignments.at(i);
            if (assn.objectDeleted()) {
                assignments.removeAt(i);
                continue;
            }
            // The property is about to be set anyway: no restore needed.
            pendingRestorables.remove(RestorableKey(assn.object, assn.propertyName));
            assignmentsForState[s].append(assn);
            ++i;
        }
    }
    return assignmentsForState;
}

void ZStateMachinePrivate::applyPropertyAssignments(ZAbstractState *state,
                                                    const ZList<ZAbstractState *> &exitedStates_sorted,
                                                    const ZList<ZPropertyAssignment> &assignments)
{
    for (const ZPropertyAssignment &assn : assignments) {
        ZObject *object = assn.object.data();
        if (globalRestorePolicy == ZState::RestoreProperties && object) {
            if (assn.explicitlySet) {
                if (!hasRestorable(state, object, assn.propertyName)) {
                    const ZVariant value = savedValueForRestorable(exitedStates_sorted, object, assn.propertyName);
                    unregisterRestorables(exitedStates_sorted, object, assn.propertyName);
                    registerRestorable(state, object, assn.propertyName, value);
                }
            } else {
                // Restoring now: the exited states' saved values are stale.
                unregisterRestorables(exitedStates_sorted, object, assn.propertyName);
            }
        }
        assn.write();
    }
}

ZState::RestorePolicy ZStateMachine::globalRestorePolicy() const
{
    Z_D(const ZStateMachine);
    return d->globalRestorePolicy;
}

// Read at every step: a change while running affects later entries only.
void ZStateMachine::setGlobalRestorePolicy(ZState::RestorePolicy restorePolicy)
{
    Z_D(ZStateMachine);
    d->globalRestorePolicy = restorePolicy;
}
