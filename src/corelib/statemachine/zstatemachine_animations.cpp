// Transition animations.
//
// An animation that animates a property assigned by an entered state takes the assignment
// over: it gets the assigned value as end value (unless it has one), runs, and the value is
// written when it finishes. Four tables track it until then:
//  1. animations per state: what a state still waits for before it emits propertiesAssigned;
//  2. assignment per animation and 3. state per animation: what to write, and for whom;
//  4. end values to reset: end values the machine set and must clear again, so the same
//     animation object can serve another assignment later.
// Leaving the state first stops the animation's top-level group and writes the value at once,
// unless an entered state assigns the same property.

#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/animation/zabstractanimation.h"
#include "corelib/animation/zanimationgroup.h"
#include "corelib/animation/zpropertyanimation.h"
#include "corelib/animation/zvariantanimation.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zstate_p.h"

ZList<ZAbstractAnimation *> ZStateMachinePrivate::selectAnimations(const ZList<ZAbstractTransition *> &transitionList) const
{
    ZList<ZAbstractAnimation *> selectedAnimations;
    if (animated) {
        for (ZAbstractTransition *transition : transitionList)
            selectedAnimations << transition->animations();
        selectedAnimations << defaultAnimations;
    }
    return selectedAnimations;
}

ZPair<ZList<ZAbstractAnimation *>, ZList<ZAbstractAnimation *>>
ZStateMachinePrivate::initializeAnimation(ZAbstractAnimation *abstractAnimation, const ZPropertyAssignment &prop)
{
    ZList<ZAbstractAnimation *> handledAnimations;
    ZList<ZAbstractAnimation *> localResetEndValues;
    if (ZAnimationGroup *group = zobject_cast<ZAnimationGroup *>(abstractAnimation)) {
        for (int i = 0; i < group->animationCount(); ++i) {
            const auto ret = initializeAnimation(group->animationAt(i), prop);
            handledAnimations << ret.first;
            localResetEndValues << ret.second;
        }
    } else {
        ZPropertyAnimation *animation = zobject_cast<ZPropertyAnimation *>(abstractAnimation);
        if (animation && prop.object && prop.object == animation->targetObject()
            && prop.propertyName == animation->propertyName()) {
            // The animation's own end value wins; the assigned value is still written at the end.
            if (!animation->endValue().isValid()) {
                animation->setEndValue(prop.value);
                localResetEndValues.append(animation);
            }
            handledAnimations.append(animation);
        }
    }
    return ZPair<ZList<ZAbstractAnimation *>, ZList<ZAbstractAnimation *>>(handledAnimations, localResetEndValues);
}

void ZStateMachinePrivate::initializeAnimations(ZAbstractState *state, const ZList<ZAbstractAnimation *> &selectedAnimations,
                                                const ZList<ZAbstractState *> &exitedStates_sorted,
                                                ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates)
{
    Z_Z(ZStateMachine);
    auto ait = assignmentsForEnteredStates.find(state);
    if (ait == assignmentsForEnteredStates.end())
        return;
    stateInitializingAnimations = state;
    for (ZAbstractAnimation *anim : selectedAnimations) {
        ZList<ZPropertyAssignment> &assignments = ait.value();
        for (int i = 0; i < assignments.size();) {
            const ZPropertyAssignment assn = assignments.at(i);
            const auto ret = initializeAnimation(anim, assn);
            const ZList<ZAbstractAnimation *> &handlers = ret.first;
            if (handlers.isEmpty()) {
                ++i;
                continue;
            }
            for (ZAbstractAnimation *a : handlers) {
                propertyForAnimation.insert(a, assn);
                stateForAnimation.insert(a, state);
                animationsForState[state].append(a);
                ZObject::connect(a, SIGNAL(finished()), z, SLOT(_z_animationFinished()),
                                 Zo::ConnectionType(Zo::AutoConnection | Zo::UniqueConnection));
            }
            if (globalRestorePolicy == ZState::RestoreProperties && assn.object
                && !hasRestorable(state, assn.object, assn.propertyName)) {
                const ZVariant value = savedValueForRestorable(exitedStates_sorted, assn.object, assn.propertyName);
                unregisterRestorables(exitedStates_sorted, assn.object, assn.propertyName);
                registerRestorable(state, assn.object, assn.propertyName, value);
            }
            assignments.removeAt(i); // the animation writes it
            for (ZAbstractAnimation *a : ret.second)
                resetAnimationEndValues.insert(a);
        }

        // Start only an animation that has somewhere to go; a running one starts over.
        ZList<ZVariantAnimation *> variantAnims = anim->findChildren<ZVariantAnimation *>();
        if (ZVariantAnimation *va = zobject_cast<ZVariantAnimation *>(anim))
            variantAnims.append(va);
        bool hasValidEndValue = false;
        for (ZVariantAnimation *va : variantAnims) {
            if (va->endValue().isValid()) {
                hasValidEndValue = true;
                break;
            }
        }
        if (hasValidEndValue) {
            if (anim->state() == ZAbstractAnimation::Running)
                anim->stop();
            anim->start();
        }

        if (assignments.isEmpty()) {
            assignmentsForEnteredStates.erase(ait);
            break;
        }
    }
    stateInitializingAnimations = nullptr;
}

void ZStateMachinePrivate::_z_animationFinished()
{
    Z_Z(ZStateMachine);
    ZAbstractAnimation *anim = zobject_cast<ZAbstractAnimation *>(z->sender());
    Z_ASSERT(anim != nullptr);
    if (!anim)
        return;
    ZObject::disconnect(anim, SIGNAL(finished()), z, SLOT(_z_animationFinished()));
    if (resetAnimationEndValues.contains(anim)) {
        zobject_cast<ZVariantAnimation *>(anim)->setEndValue(ZVariant()); // only variant animations get here
        resetAnimationEndValues.remove(anim);
    }

    const auto sit = stateForAnimation.find(anim);
    Z_ASSERT(sit != stateForAnimation.end());
    if (sit == stateForAnimation.end())
        return;
    ZAbstractState *state = sit.value();
    stateForAnimation.erase(sit);

    const auto pit = propertyForAnimation.find(anim);
    if (pit != propertyForAnimation.end()) {
        const ZPropertyAssignment assn = pit.value();
        propertyForAnimation.erase(pit);
        assn.write();
        if (!assn.explicitlySet && assn.object)
            unregisterRestorables(ZList<ZAbstractState *>() << state, assn.object, assn.propertyName);
    }

    const auto ait = animationsForState.find(state);
    Z_ASSERT(ait != animationsForState.end());
    if (ait == animationsForState.end())
        return;
    ait.value().removeOne(anim);
    if (ait.value().isEmpty()) {
        animationsForState.erase(ait);
        if (state != stateInitializingAnimations) // else the entry reports it, after entered
            ZStatePrivate::get(toStandardState(state))->emitPropertiesAssigned();
    }
}

void ZStateMachinePrivate::terminateActiveAnimations(ZAbstractState *state,
                                                     const ZHash<ZAbstractState *, ZList<ZPropertyAssignment>> &assignmentsForEnteredStates)
{
    Z_Z(ZStateMachine);
    const ZList<ZAbstractAnimation *> animations = animationsForState.take(state);
    for (ZAbstractAnimation *anim : animations) {
        ZObject::disconnect(anim, SIGNAL(finished()), z, SLOT(_z_animationFinished()));
        stateForAnimation.remove(anim);

        // Stop the outermost group, so the whole animation stops and not one leaf of it.
        ZAbstractAnimation *topLevelAnim = anim;
        while (ZAnimationGroup *group = topLevelAnim->group())
            topLevelAnim = group;
        topLevelAnim->stop();

        if (resetAnimationEndValues.contains(anim)) {
            zobject_cast<ZVariantAnimation *>(anim)->setEndValue(ZVariant());
            resetAnimationEndValues.remove(anim);
        }

        const ZPropertyAssignment assn = propertyForAnimation.take(anim);
        bool found = false;
        for (auto it = assignmentsForEnteredStates.constBegin(); it != assignmentsForEnteredStates.constEnd() && !found; ++it) {
            for (const ZPropertyAssignment &entering : it.value()) {
                if (entering.hasTarget(assn.object, assn.propertyName)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            assn.write();
            if (!assn.explicitlySet && assn.object)
                unregisterRestorables(ZList<ZAbstractState *>() << state, assn.object, assn.propertyName);
        }
    }
}

bool ZStateMachine::isAnimated() const
{
    Z_D(const ZStateMachine);
    return d->animated;
}

void ZStateMachine::setAnimated(bool enabled)
{
    Z_D(ZStateMachine);
    d->animated = enabled;
}

void ZStateMachine::addDefaultAnimation(ZAbstractAnimation *animation)
{
    Z_D(ZStateMachine);
    d->defaultAnimations.append(animation);
}

ZList<ZAbstractAnimation *> ZStateMachine::defaultAnimations() const
{
    Z_D(const ZStateMachine);
    return d->defaultAnimations;
}

void ZStateMachine::removeDefaultAnimation(ZAbstractAnimation *animation)
{
    Z_D(ZStateMachine);
    d->defaultAnimations.removeAll(animation);
}
