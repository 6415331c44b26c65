// Document type declarations and entities of the XML stream reader.
//
// 1. Declarations read in the internal subset are kept for the whole document; entity
//    and attribute-list declarations after a reference to an external parameter entity
//    are dropped in a document that is not standalone (they might be overridden there).
// 2. Replacement text is pushed back onto the input, followed (below it) by ENTITY_END,
//    so that the grammar sees where an entity ends; recursion is found by marking an
//    entity while its text is read.
// 3. Every unit of replacement text pushed back counts against entityExpansionLimit,
//    which bounds the work an entity bomb can cause.
// 4. Declarations copy their strings: views into the working text or the tag storage
//    would not survive the end of the DOCTYPE token or of an enclosing element.

#include "corelib/xml/zxmlstream_p.h"
#include "corelib/xml/zxmlutils_p.h"

#include "zxmlstreamgrammar_p.h"

namespace {

// A Name of XML 1.0, or with namespaces a QName whose parts are NCNames.
bool isValidName(const ZStringRef &name, int prefixLength, bool namespaces)
{
    if (name.isEmpty())
        return false;
    if (namespaces) {
        if (prefixLength > 0) {
            const ZStringRef prefix(name.string(), name.position(), prefixLength - 1);
            const ZStringRef local(name.string(), name.position() + prefixLength,
                                   name.size() - prefixLength);
            return ZXmlUtils::isNCName(prefix) && ZXmlUtils::isNCName(local);
        }
        return ZXmlUtils::isNCName(name);
    }
    const ZChar first = name.at(0);
    if (!ZXmlUtils::isLetter(first) && first != ZLatin1Char('_') && first != ZLatin1Char(':'))
        return false;
    for (int i = 1; i < name.size(); ++i) {
        if (!ZXmlUtils::isNameChar(name.at(i)))
            return false;
    }
    return true;
}

} // namespace

void ZXmlStreamReaderPrivate::resetDtdState()
{
    generalEntities.clear();
    parameterEntities.clear();
    resolvedEntities.clear();
    generalEntities.insert(ZString(ZLatin1String("lt")), Entity::make(ZString(ZLatin1Char('<')), true));
    generalEntities.insert(ZString(ZLatin1String("gt")), Entity::make(ZString(ZLatin1Char('>')), true));
    generalEntities.insert(ZString(ZLatin1String("amp")), Entity::make(ZString(ZLatin1Char('&')), true));
    generalEntities.insert(ZString(ZLatin1String("apos")), Entity::make(ZString(ZLatin1Char('\'')), true));
    generalEntities.insert(ZString(ZLatin1String("quot")), Entity::make(ZString(ZLatin1Char('"')), true));
    entityRefStack.clear();
    dtdCharRefs.clear();
    dtdText.clear();
    unresolvedEntity.clear();
    unresolvedEntityIsDeclared = false;
    attributeStack.clear();
    dtdAttributes.clear();
    dtdAttributeIndex.clear();
    dtdElementDefaults.clear();
    notationDecls.clear();
    entityDecls.clear();
    publicNamespaceDeclarations.clear();
    publicNotationDeclarations.clear();
    publicEntityDeclarations.clear();
    lastAttributeValue = ZStringRef();
    lastAttributeIsCData = false;
    sawExternalPERef = false;
    sawPERef = false;
    hasExternalSubset = false;
    entityExpansionCount = 0;
    delete entityValidator;
    entityValidator = nullptr;
    // Bindings added with addExtraNamespaceDeclaration point into the storage that a
    // reset rewinds: only the built-in "xml" binding survives.
    resetScopes();
}

bool ZXmlStreamReaderPrivate::undeclaredEntityIsError() const
{
    if (inEntityValidation)
        return false;
    return standalone || !(sawExternalPERef || sawPERef || hasExternalSubset);
}

bool ZXmlStreamReaderPrivate::countExpansion(int units)
{
    entityExpansionCount += units;
    if (entityExpansionLimit >= 0 && entityExpansionCount > entityExpansionLimit) {
        raiseWellFormedError(tr("Entity expansion limit exceeded."));
        return false;
    }
    return true;
}

bool ZXmlStreamReaderPrivate::enterEntity(Entity *entity)
{
    if (entity->isCurrentlyReferenced) {
        raiseWellFormedError(tr("Recursive entity detected."));
        return false;
    }
    entity->isCurrentlyReferenced = 1;
    entityRefStack.push_back(entity);
    pushBackToken(ZXmlStreamGrammar::ENTITY_END);
    return true;
}

void ZXmlStreamReaderPrivate::validateEntityText(const ZString &value)
{
    if (value.isEmpty())
        return;
    if (!entityValidator)
        entityValidator = new ZXmlStreamReaderPrivate(nullptr);
    else
        entityValidator->reset();
    ZXmlStreamReaderPrivate *v = entityValidator;
    v->inEntityValidation = true;
    // Prefixes are checked where the text is used, against the bindings in scope there.
    v->namespaceProcessing = false;
    v->decodedText = value;
    v->decodedPos = 0;
    v->xmlDeclChecked = true;
    v->pushBackToken(ZXmlStreamGrammar::ENTITY_START);
    while (v->type != ZXmlStreamReader::Invalid) {
        if (!v->parse())
            break;
        if (v->type == ZXmlStreamReader::EndDocument)
            break;
    }
    if (v->type == ZXmlStreamReader::Invalid || !v->tags.isEmpty())
        raiseWellFormedError(tr("Invalid entity value."));
}

void ZXmlStreamReaderPrivate::checkPublicIdLiteral(const ZStringRef &publicId)
{
    const ZChar *data = publicId.unicode();
    for (int i = publicId.size() - 1; i >= 0; --i) {
        const ushort c = data[i].unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            continue;
        switch (c) {
        case ' ': case '\n': case '\r': case '-': case '(': case ')': case '+': case ',':
        case '.': case '/': case ':': case '=': case '?': case ';': case '!': case '*':
        case '#': case '@': case '$': case '_': case '%': case '\'': case '"':
            continue;
        default:
            raiseWellFormedError(tr("Unexpected character '%1' in public id literal.")
                                     .arg(ZString(data[i])));
            return;
        }
    }
}

void ZXmlStreamReaderPrivate::publishDtdDeclarations()
{
    for (const NotationDecl &n : notationDecls) {
        ZXmlStreamNotationDeclaration d;
        d.m_name = n.name;
        d.m_systemId = n.systemId;
        d.m_publicId = n.publicId;
        publicNotationDeclarations.append(d);
    }
    for (const EntityDecl &e : entityDecls) {
        ZXmlStreamEntityDeclaration d;
        d.m_name = e.name;
        d.m_notationName = e.notationName;
        d.m_systemId = e.systemId;
        d.m_publicId = e.publicId;
        d.m_value = e.value;
        publicEntityDeclarations.append(d);
    }
    notationDecls.clear();
    entityDecls.clear();
    parameterEntities.clear();
}

bool ZXmlStreamReaderPrivate::checkName(int k, bool allowPrefix)
{
    const Symbol &s = sym(k);
    const ZStringRef text = symbolText(k);
    const bool ok = allowPrefix ? isValidName(text, s.prefixLength, namespaceProcessing)
                                : isValidName(text, 0, namespaceProcessing);
    if (!ok)
        raiseWellFormedError(tr("Invalid XML name."));
    return ok;
}

// Symbol 1 is the AMP (or PERCENT) of a reference; make it span "&name;".
void ZXmlStreamReaderPrivate::extendOverReference()
{
    Symbol &s = sym(1);
    const Symbol &last = sym(3);
    s.length = last.position + last.length - s.position;
}

void ZXmlStreamReaderPrivate::removeReference()
{
    const Symbol &s = sym(1);
    if (s.position < textBuffer.size())
        textBuffer.truncate(s.position);
    clearSymbol();
}

// An entity's text is checked at its first use only; false when it is not well formed.
bool ZXmlStreamReaderPrivate::validateEntityOnce(Entity &entity)
{
    if (!entity.hasBeenParsed) {
        validateEntityText(entity.value);
        if (type == ZXmlStreamReader::Invalid)
            return false;
        entity.hasBeenParsed = 1;
    }
    return true;
}

// Puts back the text the resolver gave for a reference; false when the expansion is refused.
bool ZXmlStreamReaderPrivate::expandResolved(const ZString &entityName)
{
    Entity &entity = resolvedEntities.find(entityName).value();
    if (!countExpansion(entity.value.size()) || !enterEntity(&entity))
        return false;
    pushBackReplacement(entity.value);
    removeReference();
    return true;
}

// The resolver is asked at every reference; its texts are kept as entities only so that
// a text that refers to its own name is caught as a recursion.
const ZString *ZXmlStreamReaderPrivate::resolveUndeclared(const ZString &entityName)
{
    if (!entityResolver || inEntityValidation)
        return nullptr;
    auto it = resolvedEntities.find(entityName);
    if (it != resolvedEntities.end() && it.value().isCurrentlyReferenced)
        return &it.value().value;   // enterEntity reports the recursion
    const ZString text = entityResolver->resolveUndeclaredEntity(entityName);
    if (text.isNull())
        return nullptr;
    if (it == resolvedEntities.end())
        it = resolvedEntities.insert(entityName, Entity::make(text));
    else
        it.value().value = text;
    return &it.value().value;
}

bool ZXmlStreamReaderPrivate::contentEntityRef()
{
    extendOverReference();
    if (!checkName(2, false))
        return false;
    const ZString entityName = symbolText(2).toString();
    // Not expanded: the caller learns of it through an EntityReference token.
    const auto leaveUnresolved = [&](bool declared) {
        pushBackToken(ZXmlStreamGrammar::ENTITY_UNRESOLVED);
        unresolvedEntity = entityName;
        unresolvedEntityIsDeclared = declared;
        removeReference();
        return true;
    };
    auto it = generalEntities.find(entityName);
    if (it != generalEntities.end()) {
        Entity &entity = it.value();
        if (entity.unparsed) {
            raiseWellFormedError(tr("Reference to unparsed entity '%1'.").arg(entityName));
            return false;
        }
        if (entity.external)
            return leaveUnresolved(true); // external entities are not fetched
        if (!validateEntityOnce(entity))
            return false;
        if (entity.literal) {
            pushBackAsText(entity.value);
        } else {
            if (!countExpansion(entity.value.size()) || !enterEntity(&entity))
                return false;
            pushBackReplacement(entity.value);
        }
        removeReference();
        return true;
    }
    if (resolveUndeclared(entityName))
        return expandResolved(entityName);
    return leaveUnresolved(false);
}

bool ZXmlStreamReaderPrivate::unresolvedEntityAction()
{
    if (!unresolvedEntityIsDeclared && undeclaredEntityIsError()) {
        raiseWellFormedError(tr("Entity '%1' not declared.").arg(unresolvedEntity));
        return false;
    }
    setTokenType(ZXmlStreamReader::EntityReference);
    name = ZStringRef(&unresolvedEntity);
    return true;
}

bool ZXmlStreamReaderPrivate::attributeEntityRef()
{
    extendOverReference();
    if (!checkName(2, false))
        return false;
    const ZString entityName = symbolText(2).toString();
    auto it = generalEntities.find(entityName);
    if (it != generalEntities.end()) {
        Entity &entity = it.value();
        if (entity.unparsed || entity.value.isNull()) {
            raiseWellFormedError(tr("Reference to external entity '%1' in attribute value.")
                                     .arg(entityName));
            return false;
        }
        if (!validateEntityOnce(entity))
            return false;
        if (entity.literal) {
            pushBackAsText(entity.value);
        } else {
            // The replacement text of an entity used in an attribute value may not hold '<'.
            if (entity.value.contains(ZLatin1Char('<'))) {
                raiseWellFormedError(tr("Invalid entity value."));
                return false;
            }
            if (!countExpansion(entity.value.size()) || !enterEntity(&entity))
                return false;
            pushBackAttributeReplacement(entity.value);
        }
        removeReference();
        return true;
    }
    if (resolveUndeclared(entityName))
        return expandResolved(entityName);
    if (undeclaredEntityIsError()) {
        raiseWellFormedError(tr("Entity '%1' not declared.").arg(entityName));
        return false;
    }
    return true;    // the reference stays in the value as written
}

bool ZXmlStreamReaderPrivate::parameterEntityRef()
{
    extendOverReference();
    if (!checkName(2, false))
        return false;
    const ZString entityName = symbolText(2).toString();
    auto it = parameterEntities.find(entityName);
    if (it != parameterEntities.end()) {
        Entity &entity = it.value();
        sawPERef = true;
        if (entity.external || entity.unparsed) {
            sawExternalPERef = true;
            return true;    // not fetched; the reference stays in the DTD text
        }
        if (!countExpansion(entity.value.size()) || !enterEntity(&entity))
            return false;
        pushBackPlain(entity.value);
        removeReference();
        return true;
    }
    if (undeclaredEntityIsError()) {
        raiseWellFormedError(tr("Entity '%1' not declared.").arg(entityName));
        return false;
    }
    return true;
}

bool ZXmlStreamReaderPrivate::dtdAction(int rule)
{
    const bool dropDeclarations = sawExternalPERef && !standalone;

    using Rule = ZXmlStreamGrammar::Rule;
    switch (Rule(rule)) {
    case Rule::entity_end_ENTITY_END:
        if (!entityRefStack.empty()) {
            entityRefStack.back()->isCurrentlyReferenced = 0;
            entityRefStack.pop_back();
        }
        clearSymbol();
        break;

    case Rule::opt_external_id_KW_SYSTEM_literal:
        hasExternalSubset = true;
        dtdSystemId = symbolText(2);
        break;

    case Rule::opt_external_id_KW_PUBLIC_public_literal_space_literal:
        checkPublicIdLiteral(symbolText(2));
        dtdPublicId = symbolText(2);
        dtdSystemId = symbolText(4);
        hasExternalSubset = true;
        break;

    case Rule::doctype_open_ext_markup_open_KW_DOCTYPE_qname_space:
        if (!checkName(3, true))
            return false;
        if (!scanExternalIdKeyword() && inputExhausted)
            return suspendAt(rule);
        dtdName = symbolLocalName(3);
        break;

    case Rule::doctype_decl_markup_open_KW_DOCTYPE_qname_GREATER:
    case Rule::doctype_decl_markup_open_KW_DOCTYPE_qname_internal_subset_opt_space_GREATER:
        if (!checkName(3, true))
            return false;
        dtdName = symbolLocalName(3);
        [[fallthrough]];
    case Rule::doctype_decl_doctype_open_ext_opt_external_id_opt_space_internal_subset_opt_space_GREATER:
    case Rule::doctype_decl_doctype_open_ext_opt_external_id_opt_space_GREATER:
        setTokenType(ZXmlStreamReader::DTD);
        if (dtdCharRefs.empty()) {
            text = ZStringRef(&textBuffer, 0, textBuffer.size());
        } else {
            dtdText = textBuffer;
            for (auto ref = dtdCharRefs.rbegin(); ref != dtdCharRefs.rend(); ++ref)
                dtdText.replace(ref->position, ref->length, ref->written);
            dtdCharRefs.clear();
            text = ZStringRef(&dtdText, 0, dtdText.size());
        }
        break;

    case Rule::internal_subset_open_LBRACKET:
        scanningDtd = true;
        dtdCharRefs.clear();
        break;

    case Rule::internal_subset_internal_subset_open_markup_list_RBRACKET:
        scanningDtd = false;
        break;

    case Rule::element_decl_open_markup_open_KW_ELEMENT_qname_space:
        if (!checkName(3, true))
            return false;
        if (!scanKeyword(ZXmlStreamGrammar::KW_EMPTY, false) && !scanKeyword(ZXmlStreamGrammar::KW_ANY, false)
            && inputExhausted)
            return suspendAt(rule);
        break;

    case Rule::pcdata_hash_HASH:
        if (!scanKeyword(ZXmlStreamGrammar::KW_PCDATA, false) && inputExhausted)
            return suspendAt(rule);
        break;

    case Rule::att_type_KW_CDATA:
        lastAttributeIsCData = true;
        break;

    case Rule::default_hash_HASH:
        if (!scanDefaultDeclKeyword() && inputExhausted)
            return suspendAt(rule);
        break;

    case Rule::att_def_open_space_qname_space:
        if (!checkName(2, true))
            return false;
        sym(1) = sym(2);
        lastAttributeValue = ZStringRef();
        lastAttributeIsCData = false;
        if (!scanAttTypeKeyword() && inputExhausted)
            return suspendAt(rule);
        break;

    case Rule::att_def_att_def_open_att_type_default_decl: {
        DtdAttribute a;
        a.isCDATA = lastAttributeIsCData;
        a.qualifiedName = symbolText(1).toString();
        const ZStringRef p = symbolPrefix(1);
        a.prefix = p.isNull() ? ZString() : p.toString();
        a.localName = symbolLocalName(1).toString();
        a.isNamespaceAttribute = a.prefix == ZLatin1String("xmlns")
            || (a.prefix.isEmpty() && a.localName == ZLatin1String("xmlns"));
        // #REQUIRED and #IMPLIED give no default; an empty literal is an empty default.
        const ZStringRef rest(&textBuffer, sym(3).position, textBuffer.size() - sym(3).position);
        const bool hasDefault = !lastAttributeValue.isNull()
            || !(rest.startsWith(ZLatin1String("#REQUIRED")) || rest.startsWith(ZLatin1String("#IMPLIED")));
        if (hasDefault) {
            a.defaultValue = lastAttributeValue.isNull() ? ZString(ZLatin1String(""))
                                                         : lastAttributeValue.toString();
            if (!a.isCDATA)
                a.defaultValue = a.defaultValue.simplified();
        }
        dtdAttributes.push_back(a);
        break;
    }

    case Rule::attlist_decl_markup_open_KW_ATTLIST_qname_opt_space_GREATER:
    case Rule::attlist_decl_markup_open_KW_ATTLIST_qname_att_def_list_opt_space_GREATER: {
        if (!checkName(3, true))
            return false;
        if (dropDeclarations) {
            while (!dtdAttributes.empty() && dtdAttributes.back().tagName.isNull())
                dtdAttributes.pop_back();
            break;
        }
        const ZString tagName = symbolText(3).toString();
        int first = int(dtdAttributes.size());
        while (first > 0 && dtdAttributes[size_t(first - 1)].tagName.isNull())
            --first;
        for (int i = first; i < int(dtdAttributes.size()); ++i) {
            DtdAttribute &a = dtdAttributes[size_t(i)];
            a.tagName = tagName;
            const ZString key = tagName + ZLatin1Char(' ') + a.qualifiedName;
            if (dtdAttributeIndex.contains(key)) {
                a.qualifiedName = ZString();   // the first declaration counts
                continue;
            }
            dtdAttributeIndex.insert(key, i);
            if (!a.defaultValue.isNull())
                dtdElementDefaults[tagName].push_back(i);
        }
        break;
    }

    case Rule::entity_decl_open_markup_open_KW_ENTITY_name_space:
    case Rule::entity_decl_open_markup_open_KW_ENTITY_PERCENT_space_name_space: {
        const int k = Rule(rule) == Rule::entity_decl_open_markup_open_KW_ENTITY_name_space ? 3 : 5;
        if (!checkName(k, false))
            return false;
        if (!scanExternalIdKeyword() && inputExhausted)
            return suspendAt(rule);
        EntityDecl e;
        e.name = symbolText(k).toString();
        e.parameter = Rule(rule) == Rule::entity_decl_open_markup_open_KW_ENTITY_PERCENT_space_name_space;
        e.external = false;
        entityDecls.push_back(e);
        break;
    }

    case Rule::external_entity_decl_entity_decl_open_KW_SYSTEM_literal:
        if (!scanNDataKeyword() && inputExhausted)
            return suspendAt(rule);
        if (!entityDecls.empty()) {
            entityDecls.back().systemId = symbolText(3).toString();
            entityDecls.back().external = true;
        }
        break;

    case Rule::external_entity_decl_entity_decl_open_KW_PUBLIC_public_literal_space_literal:
        if (!scanNDataKeyword() && inputExhausted)
            return suspendAt(rule);
        checkPublicIdLiteral(symbolText(3));
        if (type == ZXmlStreamReader::Invalid)
            return false;
        if (!entityDecls.empty()) {
            entityDecls.back().publicId = symbolText(3).toString();
            entityDecls.back().systemId = symbolText(5).toString();
            entityDecls.back().external = true;
        }
        break;

    case Rule::entity_decl_external_entity_decl_KW_NDATA_name_opt_space_GREATER:
        if (!checkName(3, false))
            return false;
        if (!entityDecls.empty()) {
            entityDecls.back().notationName = symbolText(3).toString();
            if (entityDecls.back().parameter) {
                raiseWellFormedError(tr("NDATA in parameter entity declaration."));
                return false;
            }
        }
        [[fallthrough]];
    case Rule::entity_decl_external_entity_decl_opt_space_GREATER:
    case Rule::entity_decl_entity_decl_open_entity_value_opt_space_GREATER: {
        if (entityDecls.empty())
            break;
        if (dropDeclarations) {
            entityDecls.pop_back();
            break;
        }
        EntityDecl &decl = entityDecls.back();
        if (Rule(rule) == Rule::entity_decl_entity_decl_open_entity_value_opt_space_GREATER)
            decl.value = symbolText(2).toString();
        if (decl.value.isNull() && Rule(rule) == Rule::entity_decl_entity_decl_open_entity_value_opt_space_GREATER)
            decl.value = ZString(ZLatin1String(""));
        ZHash<ZString, Entity> &table = decl.parameter ? parameterEntities : generalEntities;
        if (!table.contains(decl.name)) {
            Entity entity = Entity::make(decl.value);
            entity.external = decl.external ? 1 : 0;
            entity.unparsed = decl.notationName.isNull() ? 0 : 1;
            table.insert(decl.name, entity);
        }
        break;
    }

    case Rule::notation_decl_open_markup_open_KW_NOTATION_name_space: {
        if (!checkName(3, false))
            return false;
        if (!scanExternalIdKeyword() && inputExhausted)
            return suspendAt(rule);
        NotationDecl n;
        n.name = symbolText(3).toString();
        notationDecls.push_back(n);
        break;
    }

    case Rule::notation_decl_notation_decl_open_KW_SYSTEM_literal_opt_space_GREATER:
        if (!notationDecls.empty()) {
            notationDecls.back().systemId = symbolText(3).toString();
            notationDecls.back().publicId = ZString();
        }
        break;

    case Rule::notation_decl_notation_decl_open_KW_PUBLIC_public_literal_opt_space_GREATER:
        checkPublicIdLiteral(symbolText(3));
        if (!notationDecls.empty()) {
            notationDecls.back().systemId = ZString();
            notationDecls.back().publicId = symbolText(3).toString();
        }
        break;

    case Rule::notation_decl_notation_decl_open_KW_PUBLIC_public_literal_space_literal_opt_space_GREATER:
        checkPublicIdLiteral(symbolText(3));
        if (!notationDecls.empty()) {
            notationDecls.back().publicId = symbolText(3).toString();
            notationDecls.back().systemId = symbolText(5).toString();
        }
        break;

    case Rule::attribute_qname_opt_space_EQUALS_opt_space_attribute_value:
        return attributeAction();

    case Rule::unresolved_entity_ENTITY_UNRESOLVED:
        return unresolvedEntityAction();

    case Rule::content_entity_ref_AMP_name_SEMICOLON:
        return contentEntityRef();

    case Rule::pe_reference_PERCENT_name_SEMICOLON:
        return parameterEntityRef();

    case Rule::entity_value_entity_ref_AMP_name_SEMICOLON:
        extendOverReference();
        if (!checkName(2, false))
            return false;
        break;

    case Rule::attribute_entity_ref_AMP_name_SEMICOLON:
        return attributeEntityRef();

    default:
        break;
    }
    return type != ZXmlStreamReader::Invalid;
}
