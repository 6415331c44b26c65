// The engine's entry side: which states a microstep enters, entering them with finished
// detection, the three structural errors and the start-up helpers.

#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/statemachine/zhistorystate_p.h"
#include "corelib/statemachine/zsignaltransition.h"

#include <algorithm>

ZList<ZAbstractState *> ZStateMachinePrivate::computeStatesToEnter(const ZList<ZAbstractTransition *> &enabledTransitions,
                                                                  ZSet<ZAbstractState *> &statesForDefaultEntry)
{
    ZSet<ZAbstractState *> statesToEnter;
    if (pendingErrorStates.isEmpty()) {
        for (ZAbstractTransition *t : enabledTransitions) {
            const ZList<ZAbstractState *> targets = t->targetStates();
            if (targets.isEmpty())
                continue;
            ZList<ZAbstractState *> lst = targets;
            ZState *source = t->sourceState();
            if (source)
                lst.prepend(source);
            ZState *lca = findLCA(lst);
            addStatesToEnter(targets, lca, statesToEnter, statesForDefaultEntry);
            if (isParallel(lca)) {
                const ZList<ZAbstractState *> regions = ZStatePrivate::get(lca)->childStates();
                for (ZAbstractState *c : regions) {
                    if (!statesToEnter.contains(c))
                        addStatesToEnter(c, lca, statesToEnter, statesForDefaultEntry);
                }
            }
        }
    }

    // An error raised before or while computing: its error state is entered instead.
    if (!pendingErrorStates.isEmpty()) {
        statesToEnter = pendingErrorStates;
        statesForDefaultEntry = pendingErrorStatesForDefaultEntry;
        pendingErrorStates.clear();
        pendingErrorStatesForDefaultEntry.clear();
    }

    ZList<ZAbstractState *> result = statesToEnter.values();
    std::stable_sort(result.begin(), result.end(), stateEntryLessThan);
    return result;
}

void ZStateMachinePrivate::addStatesToEnter(ZAbstractState *s, ZState *root, ZSet<ZAbstractState *> &statesToEnter,
                                            ZSet<ZAbstractState *> &statesForDefaultEntry)
{
    if (addDescendantStatesToEnter(s, root, statesToEnter, statesForDefaultEntry))
        addAncestorStatesToEnter(s, root, statesToEnter, statesForDefaultEntry);
}

// Several states entered together (the targets of one transition, a recorded history) all get
// their descendants before any gets its ancestors: an ancestor step fills each region of a
// parallel ancestor that holds no state to enter yet, so filling one before a later state of the
// same region is added would enter two states of that region.
void ZStateMachinePrivate::addStatesToEnter(const ZList<ZAbstractState *> &states, ZState *root,
                                            ZSet<ZAbstractState *> &statesToEnter,
                                            ZSet<ZAbstractState *> &statesForDefaultEntry)
{
    ZList<ZAbstractState *> needAncestors;
    for (ZAbstractState *s : states) {
        if (addDescendantStatesToEnter(s, root, statesToEnter, statesForDefaultEntry))
            needAncestors.append(s);
    }
    for (ZAbstractState *s : needAncestors)
        addAncestorStatesToEnter(s, root, statesToEnter, statesForDefaultEntry);
}

bool ZStateMachinePrivate::addDescendantStatesToEnter(ZAbstractState *s, ZState *root,
                                                      ZSet<ZAbstractState *> &statesToEnter,
                                                      ZSet<ZAbstractState *> &statesForDefaultEntry)
{
    if (ZHistoryState *h = toHistoryState(s)) {
        // A history state never enters the configuration itself.
        const ZHistoryStatePrivate *hp = ZHistoryStatePrivate::get(h);
        const ZList<ZAbstractState *> recorded = hp->configuration;
        if (!recorded.isEmpty())
            addStatesToEnter(recorded, root, statesToEnter, statesForDefaultEntry);
        else if (ZAbstractState *defaultState = hp->defaultState.data())
            addStatesToEnter(defaultState, root, statesToEnter, statesForDefaultEntry);
        else
            setError(ZStateMachine::MissingDefaultStateError, h);
        return false;
    }
    if (s == rootState())
        return false; // only after an error: the top is never entered

    statesToEnter.insert(s);
    if (isParallel(s)) {
        ZState *group = toStandardState(s);
        const ZList<ZAbstractState *> regions = ZStatePrivate::get(group)->childStates();
        for (ZAbstractState *c : regions)
            addStatesToEnter(c, group, statesToEnter, statesForDefaultEntry);
    } else if (isCompound(s)) {
        ZState *group = toStandardState(s);
        statesForDefaultEntry.insert(s);
        ZAbstractState *initial = ZStatePrivate::get(group)->initialState;
        if (!initial) {
            setError(ZStateMachine::MissingInitialStateError, s);
            return false;
        }
        addStatesToEnter(initial, group, statesToEnter, statesForDefaultEntry);
    }
    return true;
}

void ZStateMachinePrivate::addAncestorStatesToEnter(ZAbstractState *s, ZState *root,
                                                    ZSet<ZAbstractState *> &statesToEnter,
                                                    ZSet<ZAbstractState *> &statesForDefaultEntry)
{
    const ZList<ZState *> ancestors = properAncestors(s, root);
    for (ZState *anc : ancestors) {
        if (!anc->parentState())
            continue;
        statesToEnter.insert(anc);
        if (!isParallel(anc))
            continue;
        const ZList<ZAbstractState *> regions = ZStatePrivate::get(anc)->childStates();
        for (ZAbstractState *c : regions) {
            bool entered = false;
            for (ZAbstractState *e : statesToEnter) {
                if (isDescendantOf(e, c)) {
                    entered = true;
                    break;
                }
            }
            if (!entered)
                addStatesToEnter(c, anc, statesToEnter, statesForDefaultEntry);
        }
    }
}

void ZStateMachinePrivate::enterStates(ZEvent *event, const ZList<ZAbstractState *> &exitedStates_sorted,
                                       const ZList<ZAbstractState *> &statesToEnter_sorted,
                                       const ZSet<ZAbstractState *> &statesForDefaultEntry,
                                       ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &propertyAssignmentsForState,
                                       const ZList<ZAbstractAnimation *> &selectedAnimations)
{
    Z_UNUSED(statesForDefaultEntry);
    ZState *root = rootState();
    for (ZAbstractState *s : statesToEnter_sorted) {
        configuration.insert(s);
        registerTransitions(s);
        initializeAnimations(s, selectedAnimations, exitedStates_sorted, propertyAssignmentsForState);
        const ZList<ZPropertyAssignment> assignments = propertyAssignmentsForState.value(s);
        if (!assignments.isEmpty())
            applyPropertyAssignments(s, exitedStates_sorted, assignments);

        ZAbstractStatePrivate *sp = ZAbstractStatePrivate::get(s);
        sp->callOnEntry(event);
        sp->emitEntered();

        if (ZState *st = toStandardState(s)) {
            if (!animationsForState.contains(s))
                ZStatePrivate::get(st)->emitPropertiesAssigned();
        }

        if (isFinal(s)) {
            if (ZState *parent = s->parentState()) {
                if (parent != root)
                    ZStatePrivate::get(parent)->emitFinished();
                ZState *grandparent = parent->parentState();
                if (grandparent && isParallel(grandparent) && grandparent != root) {
                    bool allRegionsFinal = true;
                    const ZList<ZAbstractState *> regions = ZStatePrivate::get(grandparent)->childStates();
                    for (ZAbstractState *c : regions) {
                        if (!isInFinalState(c)) {
                            allRegionsFinal = false;
                            break;
                        }
                    }
                    if (allRegionsFinal)
                        ZStatePrivate::get(grandparent)->emitFinished();
                }
            }
        }
    }

    // Has the machine reached its end?
    const ZState::ChildMode rootMode = ZStatePrivate::get(root)->childMode;
    for (ZAbstractState *s : configuration) {
        if (!isFinal(s))
            continue;
        ZState *parent = s->parentState();
        if (!parent)
            continue;
        if ((parent == root && rootMode == ZState::ExclusiveStates)
            || (parent->parentState() == root && rootMode == ZState::ParallelStates && isInFinalState(root))) {
            processing = false;
            stopProcessingReason = Finished;
            break;
        }
    }
}

bool ZStateMachinePrivate::isInFinalState(ZAbstractState *s) const
{
    if (isCompound(s)) {
        const ZList<ZAbstractState *> children = ZStatePrivate::get(toStandardState(s))->childStates();
        for (ZAbstractState *c : children) {
            if (isFinal(c) && configuration.contains(c))
                return true;
        }
        return false;
    }
    if (isParallel(s)) {
        const ZList<ZAbstractState *> regions = ZStatePrivate::get(toStandardState(s))->childStates();
        for (ZAbstractState *c : regions) {
            if (!isInFinalState(c))
                return false;
        }
        return true;
    }
    return false;
}

// --- errors ---

ZAbstractState *ZStateMachinePrivate::findErrorState(ZAbstractState *context)
{
    for (ZAbstractState *s = context; s; s = s->parentState()) {
        if (ZState *st = toStandardState(s)) {
            if (ZAbstractState *errorState = ZStatePrivate::get(st)->errorState.data())
                return errorState;
        }
    }
    return nullptr;
}

void ZStateMachinePrivate::setError(ZStateMachine::Error errorCode, ZAbstractState *currentContext)
{
    Z_Z(ZStateMachine);
    error = errorCode;
    const ZString contextName = currentContext ? currentContext->objectName() : ZString();
    switch (errorCode) {
    case ZStateMachine::MissingInitialStateError:
        errorString = ZCoreApplication::translate("ZStateMachine", "Missing initial state in compound state '%1'")
                          .arg(contextName);
        break;
    case ZStateMachine::MissingDefaultStateError:
        errorString = ZCoreApplication::translate("ZStateMachine", "Missing default state in history state '%1'")
                          .arg(contextName);
        break;
    case ZStateMachine::NoCommonAncestorError:
        errorString = ZCoreApplication::translate(
                          "ZStateMachine", "No common ancestor for targets and source of transition from state '%1'")
                          .arg(contextName);
        break;
    default:
        errorString = ZCoreApplication::translate("ZStateMachine", "Unknown error");
        break;
    }

    pendingErrorStates.clear();
    pendingErrorStatesForDefaultEntry.clear();

    ZAbstractState *currentErrorState = findErrorState(currentContext);
    // An error inside the error state cannot be handled by entering it again; neither can one
    // inside an error state that is still being entered for an earlier error (two broken error
    // states naming each other would recurse without end).
    if (currentErrorState == currentContext || errorStatesBeingEntered.contains(currentErrorState))
        currentErrorState = nullptr;

    if (currentErrorState) {
        ZState *lca = findLCA(ZList<ZAbstractState *>() << currentErrorState << currentContext);
        errorStatesBeingEntered.append(currentErrorState);
        addStatesToEnter(currentErrorState, lca, pendingErrorStates, pendingErrorStatesForDefaultEntry);
        errorStatesBeingEntered.removeLast();
    } else {
        zWarning("Unrecoverable error detected in running state machine: %s", errorString.toLocal8Bit().constData());
        z->stop();
    }
}

// --- start-up ---

namespace {

// Enters the initial configuration: accepts every event, does nothing when taken.
class InitialTransition : public ZAbstractTransition
{
public:
    explicit InitialTransition(const ZList<ZAbstractState *> &targets) { setTargetStates(targets); }

protected:
    bool eventTest(ZEvent *) override { return true; }
    void onTransition(ZEvent *) override {}
};

} // namespace

ZAbstractTransition *ZStateMachinePrivate::createInitialTransition() const
{
    ZState *root = rootState();
    Z_ASSERT(root != nullptr);
    const ZStatePrivate *rp = ZStatePrivate::get(root);
    ZList<ZAbstractState *> targets;
    if (rp->childMode == ZState::ExclusiveStates)
        targets.append(rp->initialState); // a null one is refused by the transition
    else
        targets = rp->childStates();
    return new InitialTransition(targets);
}

void ZStateMachinePrivate::clearHistory()
{
    Z_Z(ZStateMachine);
    const ZList<ZHistoryState *> historyStates = z->findChildren<ZHistoryState *>();
    for (ZHistoryState *h : historyStates)
        ZHistoryStatePrivate::get(h)->configuration.clear();
}

void ZStateMachinePrivate::registerMultiThreadedSignalTransitions()
{
    Z_Z(ZStateMachine);
    const ZList<ZSignalTransition *> transitions = rootState()->findChildren<ZSignalTransition *>();
    for (ZSignalTransition *t : transitions) {
        const ZObject *sender = t->senderObject();
        if (t->machine() == z && sender && sender->thread() != z->thread())
            registerSignalTransition(t);
    }
}
