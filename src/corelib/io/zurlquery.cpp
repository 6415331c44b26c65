#include "corelib/io/zurlquery.h"

#include "corelib/io/zurl_p.h"
#include "corelib/io/zurlrecode_p.h"
#include "corelib/thread/zatomic.h"

// Design notes:
//  1. Keys and values are stored once, in the form the recoder gives under ReservedDecoded
//     with both delimiters and '#' decoded. Look-ups convert the caller's key the same way
//     and compare exactly.
//  2. A value keeps null apart from empty: "a" has a null value, "a=" an empty one.
//  3. Assembling encodes both delimiters, so a stored "&" inside a value comes back as %26.

typedef std::pair<ZString, ZString> ZUrlQueryItem;

class ZUrlQueryPrivate
{
public:
    ZUrlQueryPrivate()
        : ref(1),
          valueDelimiter(ZUrlQuery::defaultQueryValueDelimiter()),
          pairDelimiter(ZUrlQuery::defaultQueryPairDelimiter())
    {}
    ZUrlQueryPrivate(const ZUrlQueryPrivate &other)
        : ref(1), itemList(other.itemList),
          valueDelimiter(other.valueDelimiter), pairDelimiter(other.pairDelimiter)
    {}
    ZUrlQueryPrivate &operator=(const ZUrlQueryPrivate &) = delete;

    ZString recodeFromUser(const ZChar *begin, const ZChar *end) const;
    ZString recodeFromUser(const ZString &input) const;
    ZString recodeToUser(const ZString &input, ZUrl::ComponentFormattingOptions encoding) const;
    void setQuery(const ZString &query);

    void addQueryItem(const ZString &key, const ZString &value)
    { itemList.append(ZUrlQueryItem(recodeFromUser(key), recodeFromUser(value))); }
    int findRecodedKey(const ZString &key, int from = 0) const
    {
        int i = from;
        for (; i < itemList.size(); ++i) {
            if (itemList.at(i).first == key)
                break;
        }
        return i;
    }
    int findKey(const ZString &key) const { return findRecodedKey(recodeFromUser(key)); }

    // Entries for the recoder's modification list: (action << 8) | character. The recoder
    // only knows printable ASCII, so a delimiter outside it is left to the default table.
    int appendDelimiterEntry(ushort *list, int n, ZChar c, RecodeAction action) const
    {
        const ushort u = c.unicode();
        if (u >= 0x20 && u <= 0x7F)
            list[n++] = ushort((ushort(action) << 8) | u);
        return n;
    }

    ZAtomicInt ref;
    ZList<ZUrlQueryItem> itemList;
    ZChar valueDelimiter;
    ZChar pairDelimiter;
};

ZString ZUrlQueryPrivate::recodeFromUser(const ZChar *begin, const ZChar *end) const
{
    ushort list[4];
    int n = appendDelimiterEntry(list, 0, pairDelimiter, RecodeAction::Decode);
    n = appendDelimiterEntry(list, n, valueDelimiter, RecodeAction::Decode);
    list[n++] = ushort('#');
    list[n] = 0;

    ZString output;
    if (zo_percentRecode(output, begin, end, ZUrl::ReservedDecoded, list))
        return output;
    return ZString(begin, int(end - begin));
}

ZString ZUrlQueryPrivate::recodeFromUser(const ZString &input) const
{
    // Keeps a null input null: a null value means "no value delimiter".
    if (input.isEmpty())
        return input;
    ZString output;
    ushort list[4];
    int n = appendDelimiterEntry(list, 0, pairDelimiter, RecodeAction::Decode);
    n = appendDelimiterEntry(list, n, valueDelimiter, RecodeAction::Decode);
    list[n++] = ushort('#');
    list[n] = 0;
    if (zo_percentRecode(output, input.constData(), input.constData() + input.size(), ZUrl::ReservedDecoded, list))
        return output;
    return input;
}

ZString ZUrlQueryPrivate::recodeToUser(const ZString &input, ZUrl::ComponentFormattingOptions encoding) const
{
    if (!encoding)
        return input;

    ZString output;
    const ushort *modifications = nullptr;
    ushort list[4];
    if (encoding & ZUrl::DelimitersAsPercent) {
        const RecodeAction e = RecodeAction::Encode;
        int n = appendDelimiterEntry(list, 0, pairDelimiter, e);
        n = appendDelimiterEntry(list, n, valueDelimiter, e);
        list[n++] = ushort((ushort(e) << 8) | '#');
        list[n] = 0;
        modifications = list;
    }
    if (zo_percentRecode(output, input.constData(), input.constData() + input.size(), int(encoding),
                         modifications))
        return output;
    return input;
}

void ZUrlQueryPrivate::setQuery(const ZString &query)
{
    itemList.clear();
    const ZChar *pos = query.constData();
    const ZChar *const end = pos + query.size();
    while (pos != end) {
        const ZChar *const begin = pos;
        const ZChar *delimiter = nullptr;
        while (pos != end) {
            // The value delimiter is tested first: when both delimiters are the same
            // character the segment ends there with no value.
            if (!delimiter && *pos == valueDelimiter)
                delimiter = pos;
            if (*pos == pairDelimiter)
                break;
            ++pos;
        }
        if (!delimiter)
            delimiter = pos;

        const ZString key = recodeFromUser(begin, delimiter);
        if (delimiter == pos)
            itemList.append(ZUrlQueryItem(key, ZString()));
        else if (delimiter + 1 == pos)
            itemList.append(ZUrlQueryItem(key, ZString(ZLatin1String(""))));
        else
            itemList.append(ZUrlQueryItem(key, recodeFromUser(delimiter + 1, pos)));

        if (pos != end)
            ++pos;
    }
}

ZUrlQuery::ZUrlQuery()
    : d(nullptr)
{
}

ZUrlQuery::ZUrlQuery(const ZString &queryString)
    : d(nullptr)
{
    if (!queryString.isEmpty())
        setQuery(queryString);
}

ZUrlQuery::ZUrlQuery(const ZUrl &url)
    : d(nullptr)
{
    if (url.hasQuery())
        setQuery(url.query());
}

ZUrlQuery::ZUrlQuery(const ZUrlQuery &other)
    : d(other.d)
{
    if (d)
        d->ref.ref();
}

ZUrlQuery &ZUrlQuery::operator=(const ZUrlQuery &other)
{
    if (other.d)
        other.d->ref.ref();
    ZUrlQueryPrivate *old = d;
    d = other.d;
    if (old && !old->ref.deref())
        delete old;
    return *this;
}

ZUrlQuery::~ZUrlQuery()
{
    if (d && !d->ref.deref())
        delete d;
}

void ZUrlQuery::detach()
{
    if (!d) {
        d = new ZUrlQueryPrivate;
    } else if (d->ref.load() != 1) {
        ZUrlQueryPrivate *copy = new ZUrlQueryPrivate(*d);
        if (!d->ref.deref())
            delete d;
        d = copy;
    }
}

bool ZUrlQuery::operator==(const ZUrlQuery &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    return d->valueDelimiter == other.d->valueDelimiter && d->pairDelimiter == other.d->pairDelimiter
            && d->itemList == other.d->itemList;
}

bool ZUrlQuery::isEmpty() const
{
    return !d || d->itemList.isEmpty();
}

bool ZUrlQuery::isDetached() const
{
    return d && d->ref.load() == 1;
}

void ZUrlQuery::clear()
{
    if (d) {
        detach();
        d->itemList.clear();
    }
}

void ZUrlQuery::setQuery(const ZString &queryString)
{
    detach();
    d->setQuery(queryString);
}

ZString ZUrlQuery::query(ZUrl::ComponentFormattingOptions encoding) const
{
    if (!d)
        return ZString();

    ushort list[4];
    int n = d->appendDelimiterEntry(list, 0, d->pairDelimiter, RecodeAction::Encode);
    n = d->appendDelimiterEntry(list, n, d->valueDelimiter, RecodeAction::Encode);
    if (encoding & ZUrl::DelimitersAsPercent)
        list[n++] = ushort((ushort(RecodeAction::Encode) << 8) | '#');
    list[n] = 0;

    int size = 0;
    for (const ZUrlQueryItem &item : d->itemList)
        size += item.first.size() + item.second.size() + 2;
    ZString result(ZLatin1String(""));
    result.reserve(size + size / 4);

    const int options = int(encoding);
    auto appendRecoded = [&](const ZString &text) {
        if (!zo_percentRecode(result, text.constData(), text.constData() + text.size(), options, list))
            result += text;
    };
    for (const ZUrlQueryItem &item : d->itemList) {
        // Leading items with an empty key and no value leave no trace.
        if (!result.isEmpty())
            result += d->pairDelimiter;
        appendRecoded(item.first);
        if (!item.second.isNull()) {
            result += d->valueDelimiter;
            appendRecoded(item.second);
        }
    }
    return result;
}

void ZUrlQuery::setQueryDelimiters(ZChar valueDelimiter, ZChar pairDelimiter)
{
    detach();
    d->valueDelimiter = valueDelimiter;
    d->pairDelimiter = pairDelimiter;
}

ZChar ZUrlQuery::queryValueDelimiter() const
{
    return d ? d->valueDelimiter : defaultQueryValueDelimiter();
}

ZChar ZUrlQuery::queryPairDelimiter() const
{
    return d ? d->pairDelimiter : defaultQueryPairDelimiter();
}

void ZUrlQuery::setQueryItems(const ZList<std::pair<ZString, ZString> > &query)
{
    clear();
    if (query.isEmpty())
        return;
    detach();
    for (const ZUrlQueryItem &item : query)
        d->addQueryItem(item.first, item.second);
}

ZList<std::pair<ZString, ZString> > ZUrlQuery::queryItems(ZUrl::ComponentFormattingOptions encoding) const
{
    if (!d)
        return ZList<ZUrlQueryItem>();
    if (!encoding)
        return d->itemList;
    ZList<ZUrlQueryItem> result;
    result.reserve(d->itemList.size());
    for (const ZUrlQueryItem &item : d->itemList)
        result.append(ZUrlQueryItem(d->recodeToUser(item.first, encoding), d->recodeToUser(item.second, encoding)));
    return result;
}

bool ZUrlQuery::hasQueryItem(const ZString &key) const
{
    return d && d->findKey(key) < d->itemList.size();
}

void ZUrlQuery::addQueryItem(const ZString &key, const ZString &value)
{
    detach();
    d->addQueryItem(key, value);
}

ZString ZUrlQuery::queryItemValue(const ZString &key, ZUrl::ComponentFormattingOptions encoding) const
{
    if (!d)
        return ZString();
    const int i = d->findKey(key);
    if (i < d->itemList.size())
        return d->recodeToUser(d->itemList.at(i).second, encoding);
    return ZString();
}

ZStringList ZUrlQuery::allQueryItemValues(const ZString &key, ZUrl::ComponentFormattingOptions encoding) const
{
    ZStringList result;
    if (!d)
        return result;
    const ZString encodedKey = d->recodeFromUser(key);
    for (int i = d->findRecodedKey(encodedKey); i < d->itemList.size(); i = d->findRecodedKey(encodedKey, i + 1))
        result.append(d->recodeToUser(d->itemList.at(i).second, encoding));
    return result;
}

void ZUrlQuery::removeQueryItem(const ZString &key)
{
    if (!d)
        return;
    const int i = d->findKey(key);
    if (i < d->itemList.size()) {
        detach();
        d->itemList.removeAt(i);
    }
}

void ZUrlQuery::removeAllQueryItems(const ZString &key)
{
    if (!d)
        return;
    const ZString encodedKey = d->recodeFromUser(key);
    if (d->findRecodedKey(encodedKey) == d->itemList.size())
        return;
    detach();
    ZList<ZUrlQueryItem>::iterator it = d->itemList.begin();
    while (it != d->itemList.end()) {
        if (it->first == encodedKey)
            it = d->itemList.erase(it);
        else
            ++it;
    }
}

// ZUrl's query members that work on items. Each reads the URL's query into a ZUrlQuery
// and, when it changes anything, stores the reassembled text back.

void ZUrl::setQuery(const ZUrlQuery &query)
{
    detach();
    d->clearError();
    // The assembled text is already in the stored form of a query.
    d->query = query.toString();
    d->noteUrlForm(ZUrlPrivate::Query);
    if (query.isEmpty())
        d->presentSections &= uchar(~ZUrlPrivate::Query);
    else
        d->presentSections |= ZUrlPrivate::Query;
}

void ZUrl::setQueryItems(const ZList<std::pair<ZString, ZString> > &query)
{
    ZUrlQuery q(*this);
    q.setQueryItems(query);
    setQuery(q);
}

void ZUrl::addQueryItem(const ZString &key, const ZString &value)
{
    ZUrlQuery q(*this);
    q.addQueryItem(key, value);
    setQuery(q);
}

ZList<std::pair<ZString, ZString> > ZUrl::queryItems() const
{
    return ZUrlQuery(*this).queryItems();
}

bool ZUrl::hasQueryItem(const ZString &key) const
{
    return ZUrlQuery(*this).hasQueryItem(key);
}

ZString ZUrl::queryItemValue(const ZString &key) const
{
    return ZUrlQuery(*this).queryItemValue(key);
}

ZStringList ZUrl::allQueryItemValues(const ZString &key) const
{
    return ZUrlQuery(*this).allQueryItemValues(key);
}

void ZUrl::removeQueryItem(const ZString &key)
{
    ZUrlQuery q(*this);
    q.removeQueryItem(key);
    setQuery(q);
}

void ZUrl::removeAllQueryItems(const ZString &key)
{
    ZUrlQuery q(*this);
    q.removeAllQueryItems(key);
    setQuery(q);
}

void ZUrl::setEncodedQueryItems(const ZList<std::pair<ZByteArray, ZByteArray> > &query)
{
    ZUrlQuery q;
    for (const std::pair<ZByteArray, ZByteArray> &item : query)
        q.addQueryItem(zo_percentRecodeBytes(item.first), zo_percentRecodeBytes(item.second));
    setQuery(q);
}

void ZUrl::addEncodedQueryItem(const ZByteArray &key, const ZByteArray &value)
{
    ZUrlQuery q(*this);
    q.addQueryItem(zo_percentRecodeBytes(key), zo_percentRecodeBytes(value));
    setQuery(q);
}

ZList<std::pair<ZByteArray, ZByteArray> > ZUrl::encodedQueryItems() const
{
    const ZList<ZUrlQueryItem> items = ZUrlQuery(*this).queryItems(ZUrl::FullyEncoded);
    ZList<std::pair<ZByteArray, ZByteArray> > result;
    result.reserve(items.size());
    for (const ZUrlQueryItem &item : items)
        result.append(std::pair<ZByteArray, ZByteArray>(item.first.toLatin1(), item.second.toLatin1()));
    return result;
}

bool ZUrl::hasEncodedQueryItem(const ZByteArray &key) const
{
    return ZUrlQuery(*this).hasQueryItem(zo_percentRecodeBytes(key));
}

ZByteArray ZUrl::encodedQueryItemValue(const ZByteArray &key) const
{
    return ZUrlQuery(*this).queryItemValue(zo_percentRecodeBytes(key), ZUrl::FullyEncoded).toLatin1();
}

ZList<ZByteArray> ZUrl::allEncodedQueryItemValues(const ZByteArray &key) const
{
    const ZStringList values = ZUrlQuery(*this).allQueryItemValues(zo_percentRecodeBytes(key), ZUrl::FullyEncoded);
    ZList<ZByteArray> result;
    result.reserve(values.size());
    for (const ZString &value : values)
        result.append(value.toLatin1());
    return result;
}

void ZUrl::removeEncodedQueryItem(const ZByteArray &key)
{
    ZUrlQuery q(*this);
    q.removeQueryItem(zo_percentRecodeBytes(key));
    setQuery(q);
}

void ZUrl::removeAllEncodedQueryItems(const ZByteArray &key)
{
    ZUrlQuery q(*this);
    q.removeAllQueryItems(zo_percentRecodeBytes(key));
    setQuery(q);
}
