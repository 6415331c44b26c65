#include "corelib/global/zlogging.h"
#include "corelib/xml/zxmlstream.h"
#include "corelib/xml/zxmlstreamwriter.h"
#include "corelib/xml/zxmlstreamwriter_p.h"

// Copying a reader's token, so that a reader and a writer form a filter. Namespace
// declarations go through writeNamespace first: when the parent's start tag is still
// open they land there, unless one would rebind a prefix in scope, which would change the
// names already written in that tag; then the parent's tag is closed first.
void ZXmlStreamWriter::writeCurrentToken(const ZXmlStreamReader &reader)
{
    switch (reader.tokenType()) {
    case ZXmlStreamReader::NoToken:
        break;
    case ZXmlStreamReader::StartDocument:
        writeStartDocument();
        break;
    case ZXmlStreamReader::EndDocument:
        writeEndDocument();
        break;
    case ZXmlStreamReader::StartElement: {
        const ZXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
        Z_D(ZXmlStreamWriter);
        for (int i = 0; i < declarations.size() && d->inStartElement; ++i) {
            const ZString prefix = declarations.at(i).prefix().toString();
            if (!prefix.isEmpty() && d->isBoundElsewhere(prefix, declarations.at(i).namespaceUri().toString())) {
                // As the child's own start tag would, so its indentation does not change.
                const bool lastWasContent = d->lastWasContent;
                d->finishStartElement(false);
                d->lastWasContent = lastWasContent;
            }
        }
        for (int i = 0; i < declarations.size(); ++i)
            writeNamespace(declarations.at(i).namespaceUri().toString(), declarations.at(i).prefix().toString());
        writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        writeAttributes(reader.attributes());
        break;
    }
    case ZXmlStreamReader::EndElement:
        writeEndElement();
        break;
    case ZXmlStreamReader::Characters:
        if (reader.isCDATA())
            writeCDATA(reader.text().toString());
        else
            writeCharacters(reader.text().toString());
        break;
    case ZXmlStreamReader::Comment:
        writeComment(reader.text().toString());
        break;
    case ZXmlStreamReader::DTD:
        writeDTD(reader.text().toString());
        break;
    case ZXmlStreamReader::EntityReference:
        writeEntityReference(reader.name().toString());
        break;
    case ZXmlStreamReader::ProcessingInstruction:
        writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                   reader.processingInstructionData().toString());
        break;
    default:
        zWarning("ZXmlStreamWriter: writeCurrentToken() with invalid state.");
        break;
    }
}
