// Tracing the outline of crossing-free elements with a sweep line from the top down, and
// writing it as index polygons.

#include "gui/painting/zpathsimplifier_p.h"

using namespace ZSGSimplifierMath;

namespace {

// Winding test value 0 or 1: one side of the element is uncovered, the other covered.
bool onOutline(const ZSGPathSimplifier::Element *e)
{
    const int test = e->windingAfter + (e->originallyPointingUp ? 1 : 0);
    return test == 0 || test == 1;
}

} // namespace

// Ascending order visits points bottom first, so the last event is the topmost; at one
// point upper events sort first, so ending elements are handled before starting ones.
bool ZSGPathSimplifier::Event::operator<(const Event &o) const
{
    if (point == o.point)
        return type < o.type;
    return pointLess(o.point, point);
}

void ZSGPathSimplifier::sortSweepEvents(Event *events, int count)
{
    Z_ASSERT(count > 0);
    int minY = events[0].point.y();
    int maxY = minY;
    for (int i = 1; i < count; ++i) {
        minY = zMin(minY, events[i].point.y());
        maxY = zMax(maxY, events[i].point.y());
    }
    ZDataBuffer<int> bins(count);
    bins.resize(count);
    int counts[0x101] = {};
    for (int i = 0; i < count; ++i) {
        bins.at(i) = int((zint64(maxY) - events[i].point.y()) * 0x100
                         / (zint64(maxY) - minY + 1));
        Z_ASSERT(bins.at(i) >= 0 && bins.at(i) < 0x100);
        ++counts[bins.at(i)];
    }
    for (int i = 1; i < 0x100; ++i)
        counts[i] += counts[i - 1];
    counts[0x100] = counts[0xff];
    Z_ASSERT(counts[0x100] == count);
    ZDataBuffer<Event> scratch(count);
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch.at(--counts[bins.at(i)]) = events[i];
    // The buckets come out in order; each event then moves past its near neighbours only.
    for (int i = 0; i < count; ++i) {
        const Event e = scratch.at(i);
        int j = i;
        while (j > 0 && e < events[j - 1]) {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = e;
    }
}

ZSGPathSimplifier::Bounds ZSGPathSimplifier::sweepBounds(const ZPoint &p)
{
    RBNode *left = nullptr;
    RBNode *right = nullptr;
    RBNode *middle = nullptr;
    RBNode *current = m_sweepLine.root;
    while (current) {
        Element *element = current->data;
        const ZPoint v1 = point(element->lowerIndex());
        const ZPoint v2 = point(element->upperIndex());
        Z_ASSERT(!pointLess(p, v2) && !pointLess(v1, p));
        if (p == v1 || p == v2) {
            middle = current;
            break;
        }
        zint64 d = sideOfLine(p, v1, v2);
        if (d == 0) {
            if (element->degree == Element::Line) {
                middle = current;
                break;
            }
            d = sideOfLine(p, v1, point(element->pointIndices[1]));
            if (d == 0)
                d = sideOfLine(p, v1, point(element->pointIndices[2]));
            Z_ASSERT(d != 0);
        }
        if (d < 0) {
            right = current;
            current = current->left;
        } else {
            left = current;
            current = current->right;
        }
    }
    if (!middle)
        return Bounds(left, right);

    current = middle->left;
    while (current) {
        Element *element = current->data;
        const ZPoint v1 = point(element->lowerIndex());
        const ZPoint v2 = point(element->upperIndex());
        bool touches = p == v1 || p == v2;
        if (!touches) {
            const zint64 d = sideOfLine(p, v1, v2);
            touches = d == 0 && element->degree == Element::Line;
            Z_ASSERT(touches || d >= 0);
        }
        if (touches) {
            current = current->left;
        } else {
            left = current;
            current = current->right;
        }
    }
    current = middle->right;
    while (current) {
        Element *element = current->data;
        const ZPoint v1 = point(element->lowerIndex());
        const ZPoint v2 = point(element->upperIndex());
        bool touches = p == v1 || p == v2;
        if (!touches) {
            const zint64 d = sideOfLine(p, v1, v2);
            touches = d == 0 && element->degree == Element::Line;
            Z_ASSERT(touches || d <= 0);
        }
        if (touches) {
            current = current->right;
        } else {
            right = current;
            current = current->left;
        }
    }
    return Bounds(left, right);
}

ZSGPathSimplifier::RBNode *ZSGPathSimplifier::sweepNodeLeftOf(Element *element,
                                                             const Bounds &bounds)
{
    if (!m_sweepLine.root)
        return nullptr;
    RBNode *current = bounds.first;
    Z_ASSERT(!current || !elementIsLeftOf(element, current->data));
    if (!current)
        current = m_sweepLine.firstNode();
    Z_ASSERT(current);
    RBNode *result = nullptr;
    while (current && current != bounds.second && !elementIsLeftOf(element, current->data)) {
        result = current;
        current = m_sweepLine.nextNode(current);
    }
    return result;
}

bool ZSGPathSimplifier::elementIsLeftOf(Element *a, Element *b)
{
    const ZPoint leftU = point(a->upperIndex());
    const ZPoint leftL = point(a->lowerIndex());
    const ZPoint rightU = point(b->upperIndex());
    const ZPoint rightL = point(b->lowerIndex());
    Z_ASSERT(!pointLess(leftL, rightU) && !pointLess(rightL, leftU));
    if (leftU.x() < zMin(rightL.x(), rightU.x()))
        return true;
    if (leftU.x() > zMax(rightL.x(), rightU.x()))
        return false;
    zint64 d = sideOfLine(leftU, rightL, rightU);
    if (d == 0) {
        d = sideOfLine(leftL, rightL, rightU);
        if (d == 0) {
            if (b->degree > Element::Line) {
                d = sideOfLine(leftL, rightL, point(b->pointIndices[1]));
                if (d == 0)
                    d = sideOfLine(leftL, rightL, point(b->pointIndices[2]));
            } else if (a->degree > Element::Line) {
                d = sideOfLine(point(a->pointIndices[1]), rightL, rightU);
                if (d == 0)
                    d = sideOfLine(point(a->pointIndices[2]), rightL, rightU);
            }
        }
    }
    return d < 0;
}

void ZSGPathSimplifier::traceOutline()
{
    Z_ASSERT(!m_elements.isEmpty());
    const int elementCount = m_elements.size();
    ZDataBuffer<Event> events(2 * elementCount);
    for (int i = 0; i < elementCount; ++i) {
        Element *e = m_elements.at(i);
        e->next = e->previous = nullptr;
        e->windingAfter = 0;
        e->edgeNode = nullptr;
        const ZPoint first = point(e->pointIndices[0]);
        const ZPoint last = point(e->pointIndices[e->degree]);
        if (first == last)
            continue;
        e->pointingUp = e->originallyPointingUp = pointLess(last, first);
        const Event::Type atFirst = e->pointingUp ? Event::Lower : Event::Upper;
        events.add(Event{first, atFirst, e});
        events.add(Event{last, atFirst == Event::Lower ? Event::Upper : Event::Lower, e});
    }
    if (events.isEmpty())
        return;
    sortSweepEvents(events.data(), events.size());

    ZDataBuffer<Element *> orderedElements(8);
    while (!events.isEmpty()) {
        const Event event = events.last();
        const ZPoint eventPoint = event.point;
        const Bounds bounds = sweepBounds(eventPoint);

        // A vertex where one element ends and the next begins keeps the sweep node.
        if (event.type == Event::Lower && events.size() > 2) {
            const Event &event2 = events.at(events.size() - 2);
            Z_ASSERT(event2.point == eventPoint);
            if (event2.type == Event::Upper && events.at(events.size() - 3).point != eventPoint) {
                RBNode *after = bounds.first ? m_sweepLine.nextNode(bounds.first)
                                             : m_sweepLine.firstNode();
                RBNode *before = bounds.second ? m_sweepLine.previousNode(bounds.second)
                                               : m_sweepLine.lastNode();
                if (after && after == before) {
                    Element *ending = event.element;
                    Element *starting = event2.element;
                    Z_ASSERT(ending->edgeNode == after);
                    after->data = starting;
                    starting->edgeNode = after;
                    ending->edgeNode = nullptr;
                    events.pop_back();
                    events.pop_back();
                    if (starting->pointingUp != ending->pointingUp)
                        starting->flip();
                    starting->windingAfter = ending->windingAfter;
                    if (onOutline(ending)) {
                        if (ending->pointingUp) {
                            ending->previous = starting;
                            starting->next = ending;
                        } else {
                            ending->next = starting;
                            starting->previous = ending;
                        }
                    }
                    continue;
                }
            }
        }

        orderedElements.reset();
        if (m_sweepLine.root) {
            RBNode *current = bounds.first ? m_sweepLine.nextNode(bounds.first)
                                           : m_sweepLine.firstNode();
            while (current && current != bounds.second) {
                Element *element = current->data;
                Z_ASSERT(element->edgeNode == current);
                if (point(element->lowerIndex()) == eventPoint) {
                    if (onOutline(element))
                        orderedElements.add(element);
                } else {
                    // A line through the point: its upper part ends here, the rest stays.
                    Z_ASSERT(point(element->upperIndex()) != eventPoint);
                    Z_ASSERT(element->degree == Element::Line);
                    Element *source = event.element;
                    const zuint32 pointIndex = (event.type == Event::Upper) == source->pointingUp
                        ? source->pointIndices[source->degree]
                        : source->pointIndices[0];
                    Z_ASSERT(eventPoint == point(pointIndex));
                    Element *copy = newElement();
                    *copy = *element;
                    copy->lowerIndex() = pointIndex;
                    element->upperIndex() = pointIndex;
                    copy->edgeNode = nullptr;
                    if (copy->next)
                        copy->next->previous = copy;
                    else if (copy->previous)
                        copy->previous->next = copy;
                    element->next = element->previous = nullptr;
                    if (element->pointingUp != element->originallyPointingUp)
                        element->flip();
                    if (onOutline(element))
                        orderedElements.add(copy);
                    m_elements.add(copy);
                }
                current = m_sweepLine.nextNode(current);
            }
        }

        while (!events.isEmpty() && events.last().point == eventPoint) {
            const Event e = events.last();
            events.pop_back();
            Element *element = e.element;
            if (e.type == Event::Upper) {
                Z_ASSERT(point(element->upperIndex()) == eventPoint);
                Z_ASSERT(element->edgeNode == 0);
                RBNode *left = sweepNodeLeftOf(element, bounds);
                RBNode *node = m_sweepLine.takeNode();
                node->data = element;
                element->edgeNode = node;
                m_sweepLine.insertAfter(left, node);
            } else {
                Z_ASSERT(e.type == Event::Lower);
                Z_ASSERT(point(element->lowerIndex()) == eventPoint);
                Z_ASSERT(element->edgeNode);
                m_sweepLine.removeNode(element->edgeNode);
            }
        }

        if (m_sweepLine.root) {
            int winding = bounds.first ? bounds.first->data->windingAfter : 0;
            RBNode *current = bounds.first ? m_sweepLine.nextNode(bounds.first)
                                           : m_sweepLine.firstNode();
            while (current && current != bounds.second) {
                Element *element = current->data;
                Z_ASSERT(element->pointingUp == element->originallyPointingUp);
                int c = winding & 1;
                if (element->originallyPointingUp) {
                    --winding;
                } else {
                    ++winding;
                    c ^= 1;
                }
                element->windingAfter = winding;
                if (c == 0)
                    element->flip();
                current = m_sweepLine.nextNode(current);
            }
            current = bounds.second ? m_sweepLine.previousNode(bounds.second)
                                    : m_sweepLine.lastNode();
            while (current && current != bounds.first) {
                Element *element = current->data;
                Z_ASSERT(point(element->upperIndex()) == eventPoint);
                if (onOutline(element))
                    orderedElements.add(element);
                current = m_sweepLine.previousNode(current);
            }
        }

        if (!orderedElements.isEmpty()) {
            Z_ASSERT((orderedElements.size() & 1) == 0);
            int i = 0;
            if (point(orderedElements.at(0)->pointIndices[0]) != eventPoint) {
                orderedElements.add(orderedElements.at(0));
                i = 1;
            }
            for (; i + 1 < orderedElements.size(); i += 2) {
                Element *next = orderedElements.at(i);
                Element *previous = orderedElements.at(i + 1);
                Z_ASSERT(next->previous == 0);
                Z_ASSERT(previous->next == 0);
                next->previous = previous;
                previous->next = next;
            }
        }
    }
#ifdef ZO_DEBUG
    for (int i = 0; i < m_elements.size(); ++i) {
        const Element *e = m_elements.at(i);
        Z_ASSERT(!e->next || e->next->previous == e);
        Z_ASSERT(!e->previous || e->previous->next == e);
        Z_ASSERT(!e->next == !e->previous);
    }
#endif
}

void ZSGPathSimplifier::emitPolygons()
{
    for (int i = 0; i < m_elements.size(); ++i)
        m_elements.at(i)->processed = false;
    for (int i = 0; i < m_elements.size(); ++i) {
        Element *start = m_elements.at(i);
        if (start->processed || !start->next)
            continue;
        Element *element = start;
        do {
            m_outputIndices->add(element->pointIndices[0]);
            if (element->degree == Element::Quadratic) {
                emitQuadraticPoints(point(element->pointIndices[0]),
                                    point(element->pointIndices[1]),
                                    point(element->pointIndices[2]));
            } else if (element->degree == Element::Cubic) {
                emitCubicPoints(point(element->pointIndices[0]), point(element->pointIndices[1]),
                                point(element->pointIndices[2]), point(element->pointIndices[3]));
            }
            Z_ASSERT(element->next);
            element->processed = true;
            element = element->next;
        } while (element && element != start);
        m_outputIndices->add(0xFFFFFFFFu);
    }
}

void ZSGPathSimplifier::emitQuadraticPoints(ZPoint u, ZPoint v, ZPoint w)
{
    if (quadraticIsFlat(u, v, w))
        return;
    ZPoint r[3];
    halveQuadratic(u, v, w, r);
    emitQuadraticPoints(u, r[0], r[1]);
    m_outputIndices->add(zuint32(m_points->size()));
    m_points->add(r[1]);
    emitQuadraticPoints(r[1], r[2], w);
}

void ZSGPathSimplifier::emitCubicPoints(ZPoint u, ZPoint v, ZPoint w, ZPoint q)
{
    if (cubicIsFlat(u, v, w, q))
        return;
    ZPoint r[5];
    halveCubic(u, v, w, q, r);
    emitCubicPoints(u, r[0], r[1], r[2]);
    m_outputIndices->add(zuint32(m_points->size()));
    m_points->add(r[2]);
    emitCubicPoints(r[2], r[3], r[4], q);
}
