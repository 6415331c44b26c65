# Prints the events python's xml.sax (expat) reports for each file named in argv[1] (one
# path a line), in the line format the differential test builds from the reader's own
# events: a block per file opened by "=== path", "!error" when expat refused the file.
# argv[2] is "ns" for namespace processing, "plain" without.
import sys
import xml.sax
import xml.sax.expatreader
from xml.sax.handler import ContentHandler, feature_namespaces, property_lexical_handler


def esc(s):
    return s.encode("unicode_escape").decode("ascii")


def qualified(name):
    # expat's "uri local prefix", "uri local" or "local".
    parts = name.split(" ")
    return "%s:%s" % (parts[2], parts[1]) if len(parts) == 3 else parts[-1]


class Parser(xml.sax.expatreader.ExpatParser):
    # xml.sax hands startElementNS no qualified name; expat has it in its name triple.
    def start_element_ns(self, name, attrs):
        self.element_qname = qualified(name)
        super().start_element_ns(name, attrs)

    def end_element_ns(self, name):
        self.element_qname = qualified(name)
        super().end_element_ns(name)


class Dump(ContentHandler):
    def __init__(self, parser, out):
        super().__init__()
        self.parser = parser
        self.out = out
        self.text = None

    def flush(self):
        if self.text is not None:
            self.out.append("T " + esc(self.text))
            self.text = None

    def emit(self, line):
        self.flush()
        self.out.append(line)

    def characters(self, content):
        self.text = (self.text or "") + content

    def ignorableWhitespace(self, content):
        self.characters(content)

    def startElement(self, name, attrs):
        self.emit("S " + name)
        for a in sorted("A %s=%s" % (n, esc(attrs.getValue(n))) for n in attrs.getNames()):
            self.out.append(" " + a)

    def endElement(self, name):
        self.emit("E " + name)

    def startElementNS(self, name, qname, attrs):
        self.emit("S {%s}%s %s" % (name[0] or "", name[1], self.parser.element_qname))
        lines = []
        for n in attrs.getNames():
            lines.append("A {%s}%s %s=%s" % (n[0] or "", n[1], attrs.getQNameByName(n), esc(attrs.getValueByQName(attrs.getQNameByName(n)))))
        for a in sorted(lines):
            self.out.append(" " + a)

    def endElementNS(self, name, qname):
        self.emit("E {%s}%s %s" % (name[0] or "", name[1], self.parser.element_qname))

    def processingInstruction(self, target, data):
        self.emit("P %s %s" % (target, esc(data)))

    def skippedEntity(self, name):
        self.emit("K " + name)

    # The lexical handler: comments only.
    def comment(self, content):
        self.emit("C " + esc(content))

    def startDTD(self, *args):
        pass

    def endDTD(self):
        pass

    def startCDATA(self):
        pass

    def endCDATA(self):
        pass

    def startEntity(self, name):
        pass

    def endEntity(self, name):
        pass


namespaces = sys.argv[2] == "ns"
with open(sys.argv[1], encoding="utf-8") as listing:
    paths = [line.rstrip("\n") for line in listing if line.strip()]
for path in paths:
    sys.stdout.write("=== %s\n" % path)
    out = []
    parser = Parser()
    parser.setFeature(feature_namespaces, namespaces)
    handler = Dump(parser, out)
    parser.setContentHandler(handler)
    parser.setProperty(property_lexical_handler, handler)
    try:
        parser.parse(path)
        handler.flush()
    except Exception:
        sys.stdout.write("!error\n")
        continue
    sys.stdout.write("".join(line + "\n" for line in out))
