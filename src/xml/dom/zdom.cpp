#include "xml/dom/zdom_p.h"

#include "corelib/global/zlogging.h"

namespace {

// Nodes whose last count went while another destruction runs on this thread; the outermost
// release deletes them one by one, so a deep tree never nests destructors.
thread_local std::vector<ZDomNodePrivate *> *pendingDeletes = nullptr;

} // namespace

void ZDomNodePrivate::release(ZDomNodePrivate *n)
{
    if (!n || n->ref.deref())
        return;
    if (pendingDeletes) {
        pendingDeletes->push_back(n);
        return;
    }
    std::vector<ZDomNodePrivate *> pending;
    pendingDeletes = &pending;
    delete n;
    while (!pending.empty()) {
        ZDomNodePrivate *p = pending.back();
        pending.pop_back();
        delete p;
    }
    pendingDeletes = nullptr;
}

ZDomNodePrivate::ZDomNodePrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent)
{
    if (parent) {
        owner = parent;
        hasParent = true;
    } else {
        setOwnerDocument(doc);
    }
}

ZDomNodePrivate::ZDomNodePrivate(ZDomNodePrivate *source, bool)
    : name(source->name), value(source->value), prefix(source->prefix),
      namespaceURI(source->namespaceURI), createdWithoutNamespaces(source->createdWithoutNamespaces)
{
    // The owner is set once for the root of a copy (cloneNode): climbing to the document
    // for every copied node would make deep copies quadratic.
}

ZDomNodePrivate::~ZDomNodePrivate()
{
    ZDomDocumentPrivate *doc = isDocument() ? nullptr : ownerDocument();
    releaseChildren(doc, false);
    if (holdsOwner)
        release(owner);
}

void ZDomNodePrivate::releaseChildren(ZDomDocumentPrivate *survivorsDoc, bool keepParentLink)
{
    ZDomNodePrivate *p = first;
    first = last = nullptr;
    while (p) {
        ZDomNodePrivate *n = p->next;
        p->prev = p->next = nullptr;
        if (keepParentLink) {
            // Still named as parent, so it must keep that parent alive.
            ref.ref();
            p->holdsOwner = true;
        } else {
            // The dying parent may be the document itself: a survivor then has none.
            p->hasParent = false;
            p->owner = nullptr;
            p->holdsOwner = false;
            if (survivorsDoc && p->ref.load() > 1)
                p->setOwnerDocument(survivorsDoc);
        }
        release(p);
        p = n;
    }
}

ZDomDocumentPrivate *ZDomNodePrivate::ownerDocument()
{
    ZDomNodePrivate *p = this;
    while (p && !p->isDocument()) {
        if (!p->hasParent)
            return static_cast<ZDomDocumentPrivate *>(p->owner);
        p = p->owner;
    }
    return static_cast<ZDomDocumentPrivate *>(p);
}

void ZDomNodePrivate::setOwnerDocument(ZDomDocumentPrivate *doc)
{
    ZDomNodePrivate *old = holdsOwner ? owner : nullptr;
    if (doc && doc != this)
        doc->ref.ref();
    owner = doc;
    holdsOwner = doc && doc != this;
    hasParent = false;
    release(old);
}

void ZDomNodePrivate::setParent(ZDomNodePrivate *p)
{
    ZDomNodePrivate *old = holdsOwner ? owner : nullptr;
    owner = p;
    hasParent = true;
    holdsOwner = false;
    release(old);
}

void ZDomNodePrivate::detach(ZDomDocumentPrivate *doc)
{
    prev = next = nullptr;
    setOwnerDocument(doc);
}

ZDomNodePrivate *ZDomNodePrivate::namedItem(const ZString &n)
{
    for (ZDomNodePrivate *p = first; p; p = p->next) {
        if (p->nodeName() == n)
            return p;
    }
    return nullptr;
}

void ZDomNodePrivate::bumpTreeVersion(ZDomDocumentPrivate *doc)
{
    if (doc)
        ++doc->treeVersion;
}

bool ZDomNodePrivate::refuses(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild) const
{
    if (!newChild || newChild == refChild)
        return true;
    if (refChild && refChild->parent() != this)
        return true;
    if (newChild == this)
        return true;
    // Only a node with children can be an ancestor: fresh nodes skip the climb.
    if (newChild->first) {
        for (const ZDomNodePrivate *a = parent(); a; a = a->parent()) {
            if (a == newChild)
                return true;
        }
    }
    return false;
}

void ZDomNodePrivate::linkLast(ZDomNodePrivate *child)
{
    child->ref.ref();
    child->setParent(this);
    spliceAfter(child, child, last);
}

// Links the run runFirst..runLast, already parented here, after `after` (at the front when null).
void ZDomNodePrivate::spliceAfter(ZDomNodePrivate *runFirst, ZDomNodePrivate *runLast, ZDomNodePrivate *after)
{
    ZDomNodePrivate *next = after ? after->next : first;
    runFirst->prev = after;
    runLast->next = next;
    if (after)
        after->next = runFirst;
    else
        first = runFirst;
    if (next)
        next->prev = runLast;
    else
        last = runLast;
}

ZDomNodePrivate *ZDomNodePrivate::insertNear(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild, bool afterRef)
{
    if (refuses(newChild, refChild))
        return nullptr;
    bumpTreeVersion(ownerDocument());
    // Before the reference (a null one: the front), or after it (a null one: the end). Read
    // only once the new child has left its old place, which may have been beside the reference.
    auto insertionPoint = [&] {
        if (afterRef)
            return refChild && refChild->next ? refChild : last;
        return refChild ? refChild->prev : nullptr;
    };

    if (newChild->isDocumentFragment()) {
        if (!newChild->first)
            return newChild;
        for (ZDomNodePrivate *n = newChild->first; n; n = n->next)
            n->setParent(this);
        spliceAfter(newChild->first, newChild->last, insertionPoint());
        newChild->first = newChild->last = nullptr;
        return newChild;
    }

    // Kept alive across the removal: its old parent may be its only holder.
    newChild->ref.ref();
    if (ZDomNodePrivate *oldParent = newChild->parent())
        oldParent->removeChild(newChild);
    newChild->setParent(this);
    spliceAfter(newChild, newChild, insertionPoint());
    return newChild;
}

ZDomNodePrivate *ZDomNodePrivate::insertBefore(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild)
{
    return insertNear(newChild, refChild, false);
}

ZDomNodePrivate *ZDomNodePrivate::insertAfter(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild)
{
    return insertNear(newChild, refChild, true);
}

ZDomNodePrivate *ZDomNodePrivate::replaceChild(ZDomNodePrivate *newChild, ZDomNodePrivate *oldChild)
{
    if (!newChild || !oldChild || oldChild->parent() != this || newChild == oldChild)
        return nullptr;
    if (refuses(newChild, nullptr))
        return nullptr;
    ZDomDocumentPrivate *doc = ownerDocument();
    bumpTreeVersion(doc);

    if (newChild->isDocumentFragment()) {
        if (!newChild->first)
            return newChild;
        for (ZDomNodePrivate *n = newChild->first; n; n = n->next)
            n->setParent(this);
        ZDomNodePrivate *runFirst = newChild->first;
        ZDomNodePrivate *runLast = newChild->last;
        runFirst->prev = oldChild->prev;
        runLast->next = oldChild->next;
        if (oldChild->prev)
            oldChild->prev->next = runFirst;
        else
            first = runFirst;
        if (oldChild->next)
            oldChild->next->prev = runLast;
        else
            last = runLast;
        newChild->first = newChild->last = nullptr;
    } else {
        newChild->ref.ref();
        if (ZDomNodePrivate *oldParent = newChild->parent())
            oldParent->removeChild(newChild);
        newChild->setParent(this);
        newChild->prev = oldChild->prev;
        newChild->next = oldChild->next;
        if (oldChild->prev)
            oldChild->prev->next = newChild;
        else
            first = newChild;
        if (oldChild->next)
            oldChild->next->prev = newChild;
        else
            last = newChild;
    }
    // The caller gets the old child; it is not destroyed here even if nothing else holds it.
    oldChild->detach(doc);
    oldChild->ref.deref();
    return oldChild;
}

ZDomNodePrivate *ZDomNodePrivate::removeChild(ZDomNodePrivate *oldChild)
{
    if (!oldChild || oldChild->parent() != this)
        return nullptr;
    ZDomDocumentPrivate *doc = ownerDocument();
    bumpTreeVersion(doc);
    if (!oldChild->next && !oldChild->prev && first != oldChild)
        return nullptr;
    if (oldChild->next)
        oldChild->next->prev = oldChild->prev;
    if (oldChild->prev)
        oldChild->prev->next = oldChild->next;
    if (last == oldChild)
        last = oldChild->prev;
    if (first == oldChild)
        first = oldChild->next;
    oldChild->detach(doc);
    oldChild->ref.deref();
    return oldChild;
}

ZDomNodePrivate *ZDomNodePrivate::appendChild(ZDomNodePrivate *newChild)
{
    return insertAfter(newChild, nullptr);
}

ZDomNodePrivate *ZDomNodePrivate::cloneNode(bool deep)
{
    ZDomNodePrivate *copy = cloneTree(deep);
    if (!copy->isDocument())
        copy->setOwnerDocument(ownerDocument());
    if (deep && first && !copy->isDocument())
        bumpTreeVersion(copy->ownerDocument());
    copy->ref.deref();
    return copy;
}

ZDomNodePrivate *ZDomNodePrivate::cloneTree(bool deep)
{
    ZDomNodePrivate *copy = cloneShallow();
    if (deep && first) {
        // Breadth of the source is walked with an explicit stack of (source, copy) pairs.
        std::vector<std::pair<ZDomNodePrivate *, ZDomNodePrivate *>> work;
        work.emplace_back(this, copy);
        while (!work.empty()) {
            auto [src, dst] = work.back();
            work.pop_back();
            for (ZDomNodePrivate *c = src->first; c; c = c->next) {
                ZDomNodePrivate *cc = c->cloneShallow();
                dst->linkLast(cc);
                cc->ref.deref();
                if (c->first)
                    work.emplace_back(c, cc);
            }
        }
        if (copy->isDocumentType())
            static_cast<ZDomDocumentTypePrivate *>(copy)->rebuildMaps();
    }
    return copy;
}

void ZDomNodePrivate::normalize()
{
    ZDomNodePrivate *head = nullptr;
    ZDomNodePrivate *p = first;
    while (p) {
        ZDomNodePrivate *n = p->next;
        if (p->isText()) {
            if (head) {
                head->value += p->value;
                p->ref.ref();
                removeChild(p);
                release(p);
            } else {
                head = p;
            }
        } else {
            head = nullptr;
        }
        p = n;
    }
}

void ZDomNodePrivate::clear()
{
    bumpTreeVersion(ownerDocument());
    releaseChildren(nullptr, true);
}

// ---- character data, text, attributes

ZString ZDomCharacterDataPrivate::substringData(unsigned long offset, unsigned long count) const
{
    return value.mid(int(offset), int(count));
}

void ZDomCharacterDataPrivate::insertData(unsigned long offset, const ZString &arg)
{
    value.insert(int(offset), arg);
}

void ZDomCharacterDataPrivate::deleteData(unsigned long offset, unsigned long count)
{
    value.remove(int(offset), int(count));
}

void ZDomCharacterDataPrivate::replaceData(unsigned long offset, unsigned long count, const ZString &arg)
{
    value.replace(int(offset), int(count), arg);
}

ZDomTextPrivate *ZDomTextPrivate::splitText(int offset)
{
    ZDomNodePrivate *p = parent();
    if (!p) {
        zWarning("ZDomText::splitText  The node has no parent. So I can not split");
        return nullptr;
    }
    auto *t = new ZDomTextPrivate(ownerDocument(), nullptr, value.mid(offset));
    value.truncate(offset);
    p->insertAfter(t, this);
    t->ref.deref();
    return t;
}

ZDomAttrPrivate::ZDomAttrPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &n)
    : ZDomNodePrivate(doc, parent)
{
    name = n;
}

ZDomAttrPrivate::ZDomAttrPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent,
                                 const ZString &nsURI, const ZString &qName)
    : ZDomNodePrivate(doc, parent)
{
    ZDomScreen::splitQualifiedName(qName, prefix, name, !nsURI.isNull());
    namespaceURI = nsURI;
    createdWithoutNamespaces = false;
}

void ZDomAttrPrivate::setNodeValue(const ZString &v)
{
    value = v;
    // Linked directly: through appendChild every attribute of a deep tree would climb to
    // the document. A fresh attribute of an element has no list that could see the change.
    const bool fresh = hasParent && !first;
    if (ZDomNodePrivate *old = first) {
        first = last = nullptr;
        old->prev = old->next = nullptr;
        old->hasParent = false;
        old->owner = nullptr;
        release(old);
    }
    auto *t = new ZDomTextPrivate(nullptr, this, v);
    linkLast(t);
    t->ref.deref();
    if (!fresh)
        bumpTreeVersion(ownerDocument());
}

// ---- elements

ZDomElementPrivate::ZDomElementPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &n)
    : ZDomNodePrivate(doc, parent), attributes(new ZDomNamedNodeMapPrivate(this))
{
    name = n;
}

ZDomElementPrivate::ZDomElementPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent,
                                       const ZString &nsURI, const ZString &qName)
    : ZDomNodePrivate(doc, parent), attributes(new ZDomNamedNodeMapPrivate(this))
{
    ZDomScreen::splitQualifiedName(qName, prefix, name, !nsURI.isNull());
    namespaceURI = nsURI;
    createdWithoutNamespaces = false;
}

ZDomElementPrivate::ZDomElementPrivate(ZDomElementPrivate *source, bool deep)
    : ZDomNodePrivate(source, deep), attributes(source->attributes->clone(this))
{
}

ZDomElementPrivate::~ZDomElementPrivate()
{
    // Attributes that outlive the element (held by a handle) must not name it as parent.
    ZDomDocumentPrivate *doc = ownerDocument();
    for (ZDomNodePrivate *a : attributes->entries) {
        if (a->parent() == this)
            a->setOwnerDocument(doc);
    }
    attributes->ownerNode = nullptr;
    if (!attributes->ref.deref())
        delete attributes;
}

ZString ZDomElementPrivate::attribute(const ZString &n, const ZString &defValue) const
{
    ZDomNodePrivate *a = attributes->namedItem(n);
    return a ? a->nodeValue() : defValue;
}

ZString ZDomElementPrivate::attributeNS(const ZString &nsURI, const ZString &localName,
                                        const ZString &defValue) const
{
    ZDomNodePrivate *a = attributes->namedItemNS(nsURI, localName);
    return a ? a->nodeValue() : defValue;
}

void ZDomElementPrivate::setAttribute(const ZString &n, const ZString &v)
{
    if (ZDomNodePrivate *a = attributes->namedItem(n)) {
        a->setNodeValue(v);
        return;
    }
    auto *a = new ZDomAttrPrivate(nullptr, this, n);
    a->setNodeValue(v);
    attributes->setNamedItem(a);
    a->ref.deref();
}

void ZDomElementPrivate::setAttributeNS(const ZString &nsURI, const ZString &qName, const ZString &newValue)
{
    ZString pre, local;
    ZDomScreen::splitQualifiedName(qName, pre, local, true);
    if (ZDomNodePrivate *a = attributes->namedItemNS(nsURI, local)) {
        a->setNodeValue(newValue);
        a->prefix = pre;
        return;
    }
    auto *a = new ZDomAttrPrivate(nullptr, this, nsURI, qName);
    a->setNodeValue(newValue);
    attributes->setNamedItem(a);
    a->ref.deref();
}

void ZDomElementPrivate::removeAttribute(const ZString &n)
{
    attributes->removeNamedItem(n);
}

ZDomAttrPrivate *ZDomElementPrivate::attributeNode(const ZString &n)
{
    return static_cast<ZDomAttrPrivate *>(attributes->namedItem(n));
}

ZDomAttrPrivate *ZDomElementPrivate::attributeNodeNS(const ZString &nsURI, const ZString &localName)
{
    return static_cast<ZDomAttrPrivate *>(attributes->namedItemNS(nsURI, localName));
}

ZDomAttrPrivate *ZDomElementPrivate::setAttributeNode(ZDomAttrPrivate *newAttr)
{
    ZDomNodePrivate *n = attributes->namedItem(newAttr->nodeName());
    attributes->setNamedItem(newAttr);
    newAttr->setParent(this);
    return static_cast<ZDomAttrPrivate *>(n);
}

ZDomAttrPrivate *ZDomElementPrivate::setAttributeNodeNS(ZDomAttrPrivate *newAttr)
{
    ZDomNodePrivate *n = nullptr;
    if (!newAttr->prefix.isNull())
        n = attributes->namedItemNS(newAttr->namespaceURI, newAttr->name);
    attributes->setNamedItem(newAttr);
    return static_cast<ZDomAttrPrivate *>(n);
}

ZDomAttrPrivate *ZDomElementPrivate::removeAttributeNode(ZDomAttrPrivate *oldAttr)
{
    return static_cast<ZDomAttrPrivate *>(attributes->removeNamedItem(oldAttr->nodeName()));
}

ZString ZDomElementPrivate::text() const
{
    ZString t(ZLatin1String(""));
    // Document order without recursion: descend into elements only.
    const ZDomNodePrivate *p = first;
    while (p) {
        if (p->isText())
            t += p->value;
        if (p->isElement() && p->first) {
            p = p->first;
            continue;
        }
        while (p && !p->next) {
            p = p->parent();
            if (p == this)
                return t;
        }
        if (p)
            p = p->next;
    }
    return t;
}

// ---- notations, entities, document types

ZDomNotationPrivate::ZDomNotationPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent,
                                         const ZString &n, const ZString &pub, const ZString &sys)
    : ZDomNodePrivate(doc, parent), systemId(sys), publicId(pub)
{
    name = n;
}

ZDomEntityPrivate::ZDomEntityPrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent, const ZString &n,
                                     const ZString &pub, const ZString &sys, const ZString &notation)
    : ZDomNodePrivate(doc, parent), systemId(sys), publicId(pub), notationName(notation)
{
    name = n;
}

ZDomDocumentTypePrivate::ZDomDocumentTypePrivate(ZDomDocumentPrivate *doc, ZDomNodePrivate *parent)
    : ZDomNodePrivate(doc, parent), entities(new ZDomNamedNodeMapPrivate(this)),
      notations(new ZDomNamedNodeMapPrivate(this))
{
    entities->forwardsToOwner = true;
    notations->forwardsToOwner = true;
}

ZDomDocumentTypePrivate::~ZDomDocumentTypePrivate()
{
    for (ZDomNamedNodeMapPrivate *m : { entities, notations }) {
        m->ownerNode = nullptr;
        m->entries.clear();
        if (!m->ref.deref())
            delete m;
    }
}

void ZDomDocumentTypePrivate::enter(ZDomNodePrivate *node)
{
    if (!node)
        return;
    if (node->isEntity())
        entities->addEntry(node);
    else if (node->isNotation())
        notations->addEntry(node);
}

void ZDomDocumentTypePrivate::rebuildMaps()
{
    entities->entries.clear();
    notations->entries.clear();
    for (ZDomNodePrivate *p = first; p; p = p->next)
        enter(p);
}

ZDomNodePrivate *ZDomDocumentTypePrivate::insertBefore(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild)
{
    ZDomNodePrivate *p = ZDomNodePrivate::insertBefore(newChild, refChild);
    if (p && !p->isDocumentFragment())
        enter(p);
    return p;
}

ZDomNodePrivate *ZDomDocumentTypePrivate::insertAfter(ZDomNodePrivate *newChild, ZDomNodePrivate *refChild)
{
    ZDomNodePrivate *p = ZDomNodePrivate::insertAfter(newChild, refChild);
    if (p && !p->isDocumentFragment())
        enter(p);
    return p;
}

ZDomNodePrivate *ZDomDocumentTypePrivate::appendChild(ZDomNodePrivate *newChild)
{
    return insertAfter(newChild, nullptr);
}

ZDomNodePrivate *ZDomDocumentTypePrivate::replaceChild(ZDomNodePrivate *newChild, ZDomNodePrivate *oldChild)
{
    ZDomNodePrivate *p = ZDomNodePrivate::replaceChild(newChild, oldChild);
    if (p && p != newChild) {
        if (oldChild->isEntity())
            entities->removeEntriesNamed(oldChild->nodeName());
        else if (oldChild->isNotation())
            notations->removeEntriesNamed(oldChild->nodeName());
        enter(newChild);
    }
    return p;
}

ZDomNodePrivate *ZDomDocumentTypePrivate::removeChild(ZDomNodePrivate *oldChild)
{
    ZDomNodePrivate *p = ZDomNodePrivate::removeChild(oldChild);
    if (p) {
        if (p->isEntity())
            entities->removeEntriesNamed(p->nodeName());
        else if (p->isNotation())
            notations->removeEntriesNamed(p->nodeName());
    }
    return p;
}

ZDomNodePrivate *ZDomDocumentTypePrivate::cloneShallow()
{
    auto *t = new ZDomDocumentTypePrivate(nullptr, nullptr);
    t->name = name;
    t->value = value;
    t->prefix = prefix;
    t->namespaceURI = namespaceURI;
    t->createdWithoutNamespaces = createdWithoutNamespaces;
    return t;
}

// ---- named node maps

ZDomNamedNodeMapPrivate::~ZDomNamedNodeMapPrivate()
{
    clearEntries();
}

void ZDomNamedNodeMapPrivate::clearEntries()
{
    std::vector<ZDomNodePrivate *> old;
    old.swap(entries);
    if (!forwardsToOwner) {
        for (ZDomNodePrivate *n : old)
            ZDomNodePrivate::release(n);
    }
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::namedItem(const ZString &name) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->name == name)
            return *it;
    }
    return nullptr;
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::namedItemNS(const ZString &nsURI, const ZString &localName) const
{
    for (ZDomNodePrivate *n : entries) {
        if (!n->prefix.isNull() && n->namespaceURI == nsURI && n->name == localName)
            return n;
    }
    return nullptr;
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::setNamedItem(ZDomNodePrivate *node)
{
    if (!node)
        return nullptr;
    if (forwardsToOwner)
        return ownerNode ? ownerNode->appendChild(node) : nullptr;
    ZDomNodePrivate *n = namedItem(node->name);
    node->ref.ref();
    entries.push_back(node);
    return n;
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::setNamedItemNS(ZDomNodePrivate *node)
{
    if (!node)
        return nullptr;
    if (forwardsToOwner)
        return ownerNode ? ownerNode->appendChild(node) : nullptr;
    if (node->prefix.isNull())
        return setNamedItem(node);
    ZDomNodePrivate *n = namedItemNS(node->namespaceURI, node->name);
    node->ref.ref();
    entries.push_back(node);
    return n;
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::removeNamedItem(const ZString &name)
{
    ZDomNodePrivate *p = namedItem(name);
    if (!p)
        return nullptr;
    if (forwardsToOwner)
        return ownerNode ? ownerNode->removeChild(p) : nullptr;
    // A caller that wants the node must hold it first: the map's counts go here.
    std::vector<ZDomNodePrivate *> gone;
    for (auto it = entries.begin(); it != entries.end();) {
        if ((*it)->name == name) {
            gone.push_back(*it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    for (ZDomNodePrivate *n : gone)
        ZDomNodePrivate::release(n);
    return p;
}

void ZDomNamedNodeMapPrivate::removeEntry(ZDomNodePrivate *node)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (*it == node) {
            entries.erase(it);
            if (!forwardsToOwner)
                ZDomNodePrivate::release(node);
            return;
        }
    }
}

void ZDomNamedNodeMapPrivate::removeEntriesNamed(const ZString &name)
{
    std::vector<ZDomNodePrivate *> gone;
    for (auto it = entries.begin(); it != entries.end();) {
        if ((*it)->name == name) {
            gone.push_back(*it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    if (!forwardsToOwner) {
        for (ZDomNodePrivate *n : gone)
            ZDomNodePrivate::release(n);
    }
}

ZDomNodePrivate *ZDomNamedNodeMapPrivate::item(int index) const
{
    if (index < 0 || index >= length())
        return nullptr;
    return entries[size_t(index)];
}

ZDomNamedNodeMapPrivate *ZDomNamedNodeMapPrivate::clone(ZDomNodePrivate *newOwner) const
{
    auto *m = new ZDomNamedNodeMapPrivate(newOwner);
    m->forwardsToOwner = forwardsToOwner;
    for (ZDomNodePrivate *n : entries) {
        ZDomNodePrivate *c = n->cloneTree(true);
        c->setParent(newOwner);
        m->setNamedItem(c);
        c->ref.deref();
    }
    return m;
}

// ---- live node lists

ZDomNodeListPrivate::ZDomNodeListPrivate(ZDomNodePrivate *r, const ZString &tag, const ZString &ns)
    : root(r), tagName(tag), nsURI(ns)
{
    if (root)
        root->ref.ref();
}

ZDomNodeListPrivate::~ZDomNodeListPrivate()
{
    ZDomNodePrivate::release(root);
}

bool ZDomNodeListPrivate::maybeRefresh()
{
    if (!root)
        return false;
    ZDomDocumentPrivate *doc = root->ownerDocument();
    if (!doc || snapshotVersion != doc->treeVersion)
        refresh();
    return true;
}

void ZDomNodeListPrivate::refresh()
{
    ZDomDocumentPrivate *doc = root->ownerDocument();
    if (doc)
        snapshotVersion = doc->treeVersion;
    items.clear();
    if (tagName.isNull()) {
        for (ZDomNodePrivate *p = root->first; p; p = p->next)
            items.push_back(p);
        return;
    }
    ZDomNodePrivate *p = root->first;
    while (p) {
        if (p->isElement() && p->name == tagName && (nsURI.isNull() || p->namespaceURI == nsURI))
            items.push_back(p);
        if (p->first) {
            p = p->first;
            continue;
        }
        while (p && p != root && !p->next)
            p = p->parent();
        if (!p || p == root)
            break;
        p = p->next;
    }
}
