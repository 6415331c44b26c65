# Prints python's minidom view of each file named in argv[1] (one path a line), in the
# line format the conformance test builds from its own trees: a block per file, opened by
# "=== path" and holding "!error" when minidom refused the file.
import sys
import xml.dom.minidom
from xml.dom import Node

XMLNS = "http://www.w3.org/2000/xmlns/"


def esc(s):
    return s.encode("unicode_escape").decode("ascii")


def dump(node, out, depth):
    pending = None
    for c in node.childNodes:
        if c.nodeType in (Node.TEXT_NODE, Node.CDATA_SECTION_NODE):
            pending = (pending or "") + c.data
            continue
        if pending is not None:
            out.append("%sT %s" % (" " * depth, esc(pending)))
            pending = None
        if c.nodeType == Node.ELEMENT_NODE:
            out.append("%sE {%s}%s" % (" " * depth, c.namespaceURI or "", c.localName or c.tagName))
            attrs = []
            for i in range(c.attributes.length):
                a = c.attributes.item(i)
                if a.namespaceURI == XMLNS:
                    continue
                attrs.append("{%s}%s=%s" % (a.namespaceURI or "", a.localName or a.name, esc(a.value)))
            for a in sorted(attrs):
                out.append("%s A %s" % (" " * depth, a))
            dump(c, out, depth + 1)
        elif c.nodeType == Node.PROCESSING_INSTRUCTION_NODE:
            out.append("%sP %s %s" % (" " * depth, c.target, esc(c.data)))
        elif c.nodeType == Node.COMMENT_NODE:
            out.append("%sC %s" % (" " * depth, esc(c.data)))
    if pending is not None:
        out.append("%sT %s" % (" " * depth, esc(pending)))


with open(sys.argv[1], encoding="utf-8") as listing:
    paths = [line.rstrip("\n") for line in listing if line.strip()]
for path in paths:
    sys.stdout.write("=== %s\n" % path)
    try:
        doc = xml.dom.minidom.parse(path)
    except Exception:
        sys.stdout.write("!error\n")
        continue
    out = []
    dump(doc, out, 0)
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))
