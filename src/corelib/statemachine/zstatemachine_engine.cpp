// The state-chart engine: classification of states, document order, transition selection and
// the microstep (exit with history recording, transition content, entry with finished detection).
//
// 1. The configuration is an unordered set. What depends on its iteration order (which of two
//    conflicting transitions wins, the order of recorded history) takes the set's order as is.
// 2. setError fills the pending error sets; the next computeStatesToEnter enters them in place of
//    the transitions' targets and empties them.
// 3. Runs on the machine's thread only and takes no locks; user code (entry, exit, transitions,
//    hooks) runs synchronously in the middle of a microstep.
// Entry and error handling are in zstatemachine_engine_enter.cpp.

#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zfinalstate.h"
#include "corelib/statemachine/zhistorystate.h"
#include "corelib/statemachine/zhistorystate_p.h"

#include <algorithm>
#include <functional>

// --- classification ---

static inline uint stateKind(const ZAbstractState *s)
{
    return ZAbstractStatePrivate::get(s)->stateType;
}

ZState *ZStateMachinePrivate::rootState() const
{
    return const_cast<ZStateMachine *>(z_func());
}

bool ZStateMachinePrivate::isFinal(const ZAbstractState *s)
{
    return s && stateKind(s) == ZAbstractStatePrivate::FinalState;
}

bool ZStateMachinePrivate::isParallel(const ZAbstractState *s)
{
    const ZState *st = toStandardState(s);
    return st && ZStatePrivate::get(st)->childMode == ZState::ParallelStates;
}

bool ZStateMachinePrivate::isCompound(const ZAbstractState *s) const
{
    const ZState *st = toStandardState(s);
    if (!st)
        return false;
    const ZStatePrivate *sp = ZStatePrivate::get(st);
    if (sp->isMachine && st != rootState())
        return false;
    return sp->childMode != ZState::ParallelStates && !sp->childStates().isEmpty();
}

bool ZStateMachinePrivate::isAtomic(const ZAbstractState *s) const
{
    if (isFinal(s))
        return true;
    const ZState *st = toStandardState(s);
    if (!st)
        return false;
    const ZStatePrivate *sp = ZStatePrivate::get(st);
    // A nested machine runs its own chart: to this one it is a leaf.
    return sp->childStates().isEmpty() || (sp->isMachine && st != rootState());
}

bool ZStateMachinePrivate::isDescendantOf(const ZAbstractState *state, const ZAbstractState *other)
{
    Z_ASSERT(state != nullptr);
    for (const ZAbstractState *s = state->parentState(); s; s = s->parentState()) {
        if (s == other)
            return true;
    }
    return false;
}

ZList<ZState *> ZStateMachinePrivate::properAncestors(const ZAbstractState *state, const ZState *upperBound)
{
    Z_ASSERT(state != nullptr);
    ZList<ZState *> result;
    for (ZState *s = state->parentState(); s && s != upperBound; s = s->parentState())
        result.append(s);
    return result;
}

ZState *ZStateMachinePrivate::toStandardState(ZAbstractState *state)
{
    if (state && stateKind(state) == ZAbstractStatePrivate::StandardState)
        return static_cast<ZState *>(state);
    return nullptr;
}

const ZState *ZStateMachinePrivate::toStandardState(const ZAbstractState *state)
{
    if (state && stateKind(state) == ZAbstractStatePrivate::StandardState)
        return static_cast<const ZState *>(state);
    return nullptr;
}

ZFinalState *ZStateMachinePrivate::toFinalState(ZAbstractState *state)
{
    if (state && stateKind(state) == ZAbstractStatePrivate::FinalState)
        return static_cast<ZFinalState *>(state);
    return nullptr;
}

ZHistoryState *ZStateMachinePrivate::toHistoryState(ZAbstractState *state)
{
    if (state && stateKind(state) == ZAbstractStatePrivate::HistoryState)
        return static_cast<ZHistoryState *>(state);
    return nullptr;
}

// --- document order ---

// Position in a's child states of the child that is d or holds d; -1 if none.
static int branchIndex(const ZState *a, const ZAbstractState *d)
{
    const ZList<ZAbstractState *> children = ZStatePrivate::get(a)->childStates();
    for (int i = 0; i < children.size(); ++i) {
        const ZAbstractState *c = children.at(i);
        if (c == d || ZStateMachinePrivate::isDescendantOf(d, c))
            return i;
    }
    return -1;
}

// Pre-order of the whole object tree; separate trees are ordered by the address of their tops.
// Only used for states that share no ancestor inside the machine, so that sorting still sees
// one consistent order.
static int objectTreeOrder(const ZObject *a, const ZObject *b)
{
    ZList<const ZObject *> pa, pb;
    for (const ZObject *o = a; o; o = o->parent())
        pa.prepend(o);
    for (const ZObject *o = b; o; o = o->parent())
        pb.prepend(o);
    if (pa.first() != pb.first())
        return std::less<const ZObject *>()(pa.first(), pb.first()) ? -1 : 1;
    int i = 1;
    while (i < pa.size() && i < pb.size() && pa.at(i) == pb.at(i))
        ++i;
    if (i == pa.size())
        return i == pb.size() ? 0 : -1; // a is b or an ancestor of b
    if (i == pb.size())
        return 1;
    const ZObjectList &siblings = pa.at(i - 1)->children();
    return siblings.indexOf(const_cast<ZObject *>(pa.at(i))) < siblings.indexOf(const_cast<ZObject *>(pb.at(i)))
        ? -1 : 1;
}

// Negative when s1 is entered before s2. Exit order is the mirror image.
static int documentOrder(ZAbstractState *s1, ZAbstractState *s2)
{
    if (s1 == s2)
        return 0;
    const ZObject *parent = s1->parent();
    if (parent && parent == s2->parent()) {
        const ZObjectList &siblings = parent->children();
        return siblings.indexOf(s1) < siblings.indexOf(s2) ? -1 : 1;
    }
    if (ZStateMachinePrivate::isDescendantOf(s1, s2))
        return 1;
    if (ZStateMachinePrivate::isDescendantOf(s2, s1))
        return -1;
    if (ZStateMachinePrivate *m = ZStateMachinePrivate::get(ZAbstractStatePrivate::get(s1)->machine())) {
        if (const ZState *lca = m->findLCA(ZList<ZAbstractState *>() << s1 << s2)) {
            const int i1 = branchIndex(lca, s1);
            const int i2 = branchIndex(lca, s2);
            if (i1 != i2)
                return i1 < i2 ? -1 : 1;
        }
    }
    return objectTreeOrder(s1, s2);
}

bool ZStateMachinePrivate::stateEntryLessThan(ZAbstractState *s1, ZAbstractState *s2)
{
    return documentOrder(s1, s2) < 0;
}

bool ZStateMachinePrivate::stateExitLessThan(ZAbstractState *s1, ZAbstractState *s2)
{
    return documentOrder(s1, s2) > 0;
}

ZState *ZStateMachinePrivate::findLCA(const ZList<ZAbstractState *> &states) const
{
    if (states.isEmpty())
        return nullptr;
    const ZList<ZState *> ancestors = properAncestors(states.at(0), rootState()->parentState());
    for (ZState *candidate : ancestors) {
        bool holdsAll = true;
        for (int j = states.size() - 1; j > 0 && holdsAll; --j)
            holdsAll = isDescendantOf(states.at(j), candidate);
        if (holdsAll)
            return candidate;
    }
    return nullptr;
}

// --- transition selection ---

// [source] + targets; a transition without source (the initial one) gives the targets alone.
static ZList<ZAbstractState *> sourceAndTargets(ZAbstractTransition *t, const ZList<ZAbstractState *> &targets)
{
    ZList<ZAbstractState *> result = targets;
    if (ZState *source = t->sourceState())
        result.prepend(source);
    return result;
}

ZSet<ZAbstractTransition *> ZStateMachinePrivate::selectTransitions(ZEvent *event)
{
    Z_Z(ZStateMachine);
    ZSet<ZAbstractTransition *> enabledTransitions;
    z->beginSelectTransitions(event);
    // A copy: event tests are user code.
    const ZSet<ZAbstractState *> activeStates = configuration;
    ZState *const top = rootState()->parentState();
    for (ZAbstractState *state : activeStates) {
        if (!isAtomic(state) || isPreempted(state, enabledTransitions))
            continue;
        ZList<ZState *> sources = properAncestors(state, top);
        if (ZState *st = toStandardState(state))
            sources.prepend(st);
        bool found = false;
        for (int i = 0; i < sources.size() && !found; ++i) {
            const ZList<ZAbstractTransition *> transitions = ZStatePrivate::get(sources.at(i))->transitions();
            for (ZAbstractTransition *t : transitions) {
                if (ZAbstractTransitionPrivate::get(t)->callEventTest(event)) {
                    if (!conflictsWithEnabled(t, enabledTransitions))
                        enabledTransitions.insert(t);
                    found = true;
                    break;
                }
            }
        }
    }
    z->endSelectTransitions(event);
    return enabledTransitions;
}

// The first transition enabled keeps its place. A later one whose exit domain holds the source of
// an earlier one with targets would leave states that the earlier one enters into, and taking both
// would end in a configuration with two active children of one compound state.
bool ZStateMachinePrivate::conflictsWithEnabled(ZAbstractTransition *t,
                                                const ZSet<ZAbstractTransition *> &enabledTransitions) const
{
    const ZList<ZAbstractState *> targets = t->targetStates();
    if (targets.isEmpty() || enabledTransitions.isEmpty())
        return false;
    const ZState *lca = findLCA(sourceAndTargets(t, targets));
    if (!lca)
        return false;
    for (ZAbstractTransition *u : enabledTransitions) {
        const ZState *source = u->sourceState();
        if (source && isDescendantOf(source, lca) && !u->targetStates().isEmpty())
            return true;
    }
    return false;
}

bool ZStateMachinePrivate::isPreempted(const ZAbstractState *s, const ZSet<ZAbstractTransition *> &transitions) const
{
    for (ZAbstractTransition *t : transitions) {
        const ZList<ZAbstractState *> targets = t->targetStates();
        if (targets.isEmpty())
            continue;
        const ZState *lca = findLCA(sourceAndTargets(t, targets));
        if (lca && isDescendantOf(s, lca))
            return true;
    }
    return false;
}

// --- the microstep ---

void ZStateMachinePrivate::microstep(ZEvent *event, const ZList<ZAbstractTransition *> &enabledTransitions)
{
    const ZList<ZAbstractState *> exitedStates = computeStatesToExit(enabledTransitions);
    ZHash<RestorableKey, ZVariant> pendingRestorables = computePendingRestorables(exitedStates);

    ZSet<ZAbstractState *> statesForDefaultEntry;
    const ZList<ZAbstractState *> enteredStates = computeStatesToEnter(enabledTransitions, statesForDefaultEntry);

    ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> assignmentsForEnteredStates =
        computePropertyAssignments(enteredStates, pendingRestorables);
    // Values no entered state sets again are restored while entering the first state; with
    // nothing entered (an error without error state) they are dropped.
    if (!pendingRestorables.isEmpty() && !enteredStates.isEmpty())
        assignmentsForEnteredStates[enteredStates.first()] += restorablesToPropertyList(pendingRestorables);

    exitStates(event, exitedStates, assignmentsForEnteredStates);
    executeTransitionContent(event, enabledTransitions);
    const ZList<ZAbstractAnimation *> selectedAnimations = selectAnimations(enabledTransitions);
    enterStates(event, exitedStates, enteredStates, statesForDefaultEntry, assignmentsForEnteredStates,
                selectedAnimations);
}

ZList<ZAbstractState *> ZStateMachinePrivate::computeStatesToExit(const ZList<ZAbstractTransition *> &enabledTransitions)
{
    ZSet<ZAbstractState *> statesToExit;
    for (ZAbstractTransition *t : enabledTransitions) {
        const ZList<ZAbstractState *> targets = t->targetStates();
        if (targets.isEmpty())
            continue;
        ZList<ZAbstractState *> lst = sourceAndTargets(t, targets);
        ZState *lca = findLCA(lst);
        if (!lca) {
            ZState *source = t->sourceState();
            setError(ZStateMachine::NoCommonAncestorError, source);
            lst = pendingErrorStates.values();
            if (source)
                lst.prepend(source);
            lca = findLCA(lst);
            if (!lca)
                continue;
        }
        for (ZAbstractState *s : configuration) {
            if (isDescendantOf(s, lca))
                statesToExit.insert(s);
        }
    }
    ZList<ZAbstractState *> result = statesToExit.values();
    std::stable_sort(result.begin(), result.end(), stateExitLessThan);
    return result;
}

void ZStateMachinePrivate::exitStates(ZEvent *event, const ZList<ZAbstractState *> &statesToExit_sorted,
                                      const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates)
{
    // History first, while the configuration still holds every state about to be left.
    for (ZAbstractState *s : statesToExit_sorted) {
        ZState *st = toStandardState(s);
        if (!st)
            continue;
        const ZList<ZHistoryState *> historyStates = ZStatePrivate::get(st)->historyStates();
        for (ZHistoryState *h : historyStates) {
            ZHistoryStatePrivate *hp = ZHistoryStatePrivate::get(h);
            hp->configuration.clear();
            for (ZAbstractState *active : configuration) {
                if (hp->historyType == ZHistoryState::DeepHistory) {
                    if (isAtomic(active) && isDescendantOf(active, s))
                        hp->configuration.append(active);
                } else if (active->parentState() == s) {
                    hp->configuration.append(active);
                }
            }
        }
    }

    for (ZAbstractState *s : statesToExit_sorted) {
        ZAbstractStatePrivate *sp = ZAbstractStatePrivate::get(s);
        sp->callOnExit(event);
        terminateActiveAnimations(s, assignmentsForEnteredStates);
        configuration.remove(s);
        sp->emitExited();
    }
}

void ZStateMachinePrivate::executeTransitionContent(ZEvent *event, const ZList<ZAbstractTransition *> &transitionList)
{
    for (ZAbstractTransition *t : transitionList) {
        ZAbstractTransitionPrivate *tp = ZAbstractTransitionPrivate::get(t);
        tp->callOnTransition(event);
        tp->emitTriggered();
    }
}
