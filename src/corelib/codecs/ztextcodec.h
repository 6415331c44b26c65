#ifndef ZTEXTCODEC_H
#define ZTEXTCODEC_H

#include "corelib/global/zflags.h"
#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zlist.h"
#include "corelib/text/zstring.h"

class ZTextEncoder;
class ZTextDecoder;
class ZCoreProcessData;

// Base of every conversion between UTF-16 text and a byte encoding. A codec registers
// itself when constructed and belongs to the registry from then on: only the registry
// deletes codecs, at process exit.
class Z_CORE_EXPORT ZTextCodec
{
public:
    enum ConversionFlag {
        NoConversionFlags = 0,
        HeaderDone = 0x1,         // the byte-order mark is dealt with
        FreeWithFunction = 0x2,   // stateData holds the function that releases the state
        InvalidAsZero = 0x80000000
    };
    Z_DECLARE_FLAGS(ConversionFlags, ConversionFlag)

    // Partial state of a conversion that runs over several chunks; owned by the caller
    // and used by one thread at a time.
    struct Z_CORE_EXPORT ConverterState
    {
        typedef void (*FreeFunction)(ConverterState *);

        ConverterState(ConversionFlags f = NoConversionFlags)
            : flags(f), pendingCount(0), invalidCount(0), stateData{0, 0, 0}, privateData(nullptr) {}
        ~ConverterState();

        // With FreeWithFunction set, the release function is stored over the state words
        // from the first onward (a native pointer spans two of them here).
        void setFreeFunction(FreeFunction f);
        FreeFunction freeFunction() const;

        ConversionFlags flags;
        int pendingCount;
        int invalidCount;
        uint stateData[3];
        void *privateData;

    private:
        Z_DISABLE_COPY(ConverterState)
    };

    // Look-ups by name (or alias) and MIB number; null when no codec answers. The
    // built-in codecs are created by the first look-up, unless the application
    // registered codecs of its own before it.
    static ZTextCodec *codecForName(const ZByteArray &name);
    static ZTextCodec *codecForName(const char *name);
    static ZTextCodec *codecForMib(int mib);
    static ZList<ZByteArray> availableCodecs();
    static ZList<int> availableMibs();

    // The codec of the local 8-bit encoding. Null makes the next call choose again.
    static ZTextCodec *codecForLocale();
    static void setCodecForLocale(ZTextCodec *c);
    static ZTextCodec *codecForTr();

    // Guesses from a byte-order mark, and for HTML also from a meta charset declaration.
    static ZTextCodec *codecForUtfText(const ZByteArray &ba);
    static ZTextCodec *codecForUtfText(const ZByteArray &ba, ZTextCodec *defaultCodec);
    static ZTextCodec *codecForHtml(const ZByteArray &ba);
    static ZTextCodec *codecForHtml(const ZByteArray &ba, ZTextCodec *defaultCodec);

    virtual ZByteArray name() const = 0;
    virtual ZList<ZByteArray> aliases() const;
    virtual int mib() const = 0;

    ZString toUnicode(const char *in, int length, ConverterState *state = nullptr) const
    { return convertToUnicode(in, length, state); }
    ZByteArray fromUnicode(const ZChar *in, int length, ConverterState *state = nullptr) const
    { return convertFromUnicode(in, length, state); }

    ZString toUnicode(const ZByteArray &a) const;
    ZString toUnicode(const char *chars) const;
    ZByteArray fromUnicode(const ZString &str) const;

    bool canEncode(ZChar ch) const;
    bool canEncode(const ZString &s) const;

    ZTextDecoder *makeDecoder(ConversionFlags flags = NoConversionFlags) const;
    ZTextEncoder *makeEncoder(ConversionFlags flags = NoConversionFlags) const;

protected:
    virtual ZString convertToUnicode(const char *in, int length, ConverterState *state) const = 0;
    virtual ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *state) const = 0;

    ZTextCodec();
    virtual ~ZTextCodec();

private:
    friend class ZCoreProcessData;
    Z_DISABLE_COPY(ZTextCodec)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZTextCodec::ConversionFlags)

// Converts UTF-16 text to bytes chunk by chunk, carrying partial characters and the
// byte-order mark decision from one call to the next.
class Z_CORE_EXPORT ZTextEncoder
{
public:
    explicit ZTextEncoder(const ZTextCodec *codec) : c(codec), state() {}
    ZTextEncoder(const ZTextCodec *codec, ZTextCodec::ConversionFlags flags) : c(codec), state(flags) {}
    ~ZTextEncoder();

    ZByteArray fromUnicode(const ZString &str);
    ZByteArray fromUnicode(const ZChar *uc, int len);

    // True once any call since construction met an unconvertible character.
    bool hasFailure() const { return state.invalidCount != 0; }

private:
    Z_DISABLE_COPY(ZTextEncoder)
    const ZTextCodec *c;
    ZTextCodec::ConverterState state;
};

// Converts bytes to UTF-16 text chunk by chunk; a character split between two calls is
// produced when its last byte arrives.
class Z_CORE_EXPORT ZTextDecoder
{
public:
    explicit ZTextDecoder(const ZTextCodec *codec) : c(codec), state() {}
    ZTextDecoder(const ZTextCodec *codec, ZTextCodec::ConversionFlags flags) : c(codec), state(flags) {}
    ~ZTextDecoder();

    ZString toUnicode(const char *chars, int len);
    ZString toUnicode(const ZByteArray &ba);
    // Latin-1 replaces the target's content, UTF-8 appends to it, other codecs replace it.
    void toUnicode(ZString *target, const char *chars, int len);

    bool hasFailure() const { return state.invalidCount != 0; }

private:
    Z_DISABLE_COPY(ZTextDecoder)
    const ZTextCodec *c;
    ZTextCodec::ConverterState state;
};

#endif // ZTEXTCODEC_H
