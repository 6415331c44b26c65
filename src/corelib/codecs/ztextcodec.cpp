#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/ztextcodec_p.h"
#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/kernel/zcoreprocessdata_p.h"

#include <cstdlib>
#include <cstring>

// --- ZTextCodec::ConverterState ---

static_assert(sizeof(ZTextCodec::ConverterState::FreeFunction) <= sizeof(uint[3]),
              "the release function must fit in the state words");

ZTextCodec::ConverterState::~ConverterState()
{
    if (flags & FreeWithFunction) {
        if (FreeFunction f = freeFunction())
            f(this);
    } else if (privateData) {
        ::free(privateData);
    }
}

void ZTextCodec::ConverterState::setFreeFunction(FreeFunction f)
{
    std::memcpy(stateData, &f, sizeof f);
}

ZTextCodec::ConverterState::FreeFunction ZTextCodec::ConverterState::freeFunction() const
{
    FreeFunction f;
    std::memcpy(&f, stateData, sizeof f);
    return f;
}

// --- ZTextCodec ---

ZTextCodec::ZTextCodec()
{
    // Registering at the front makes the newest codec win every lookup by name or MIB.
    // The built-in set is not created here: that is left to the first look-up.
    if (ZCoreProcessData *data = ZCoreProcessData::instance()) {
        ZMutexLocker locker(zTextCodecRegistryMutex());
        data->allCodecs.prepend(this);
    }
}

ZTextCodec::~ZTextCodec()
{
}

ZList<ZByteArray> ZTextCodec::aliases() const
{
    return ZList<ZByteArray>();
}

ZString ZTextCodec::toUnicode(const ZByteArray &a) const
{
    return convertToUnicode(a.constData(), a.size(), nullptr);
}

ZString ZTextCodec::toUnicode(const char *chars) const
{
    const int len = chars ? int(std::strlen(chars)) : 0;
    return convertToUnicode(chars, len, nullptr);
}

ZByteArray ZTextCodec::fromUnicode(const ZString &str) const
{
    return convertFromUnicode(str.constData(), str.length(), nullptr);
}

bool ZTextCodec::canEncode(ZChar ch) const
{
    ConverterState state;
    state.flags = InvalidAsZero;
    convertFromUnicode(&ch, 1, &state);
    return state.invalidCount == 0;
}

bool ZTextCodec::canEncode(const ZString &s) const
{
    ConverterState state;
    state.flags = InvalidAsZero;
    convertFromUnicode(s.constData(), s.length(), &state);
    return state.invalidCount == 0;
}

ZTextDecoder *ZTextCodec::makeDecoder(ConversionFlags flags) const
{
    return new ZTextDecoder(this, flags);
}

ZTextEncoder *ZTextCodec::makeEncoder(ConversionFlags flags) const
{
    return new ZTextEncoder(this, flags);
}

// --- ZTextEncoder ---

ZTextEncoder::~ZTextEncoder()
{
}

ZByteArray ZTextEncoder::fromUnicode(const ZString &str)
{
    return c->fromUnicode(str.constData(), str.length(), &state);
}

ZByteArray ZTextEncoder::fromUnicode(const ZChar *uc, int len)
{
    return c->fromUnicode(uc, len, &state);
}

// --- ZTextDecoder ---

ZTextDecoder::~ZTextDecoder()
{
}

ZString ZTextDecoder::toUnicode(const char *chars, int len)
{
    return c->toUnicode(chars, len, &state);
}

ZString ZTextDecoder::toUnicode(const ZByteArray &ba)
{
    return c->toUnicode(ba.constData(), ba.size(), &state);
}

void ZTextDecoder::toUnicode(ZString *target, const char *chars, int len)
{
    Z_ASSERT(target);
    switch (c->mib()) {
    case 4: { // Latin-1: each byte is the character of the same value
        target->resize(len);
        ushort *data = reinterpret_cast<ushort *>(target->data());
        for (int i = 0; i < len; ++i)
            data[i] = uchar(chars[i]);
        break;
    }
    case 106: { // UTF-8 appends to what the target holds
        const ZString decoded = ZUtf8Converter::decode(chars, len, &state);
        const int old = target->length();
        target->resize(old + decoded.length());
        if (!decoded.isEmpty())
            std::memcpy(target->data() + old, decoded.constData(), size_t(decoded.length()) * sizeof(ZChar));
        break;
    }
    default:
        *target = c->toUnicode(chars, len, &state);
        break;
    }
}
