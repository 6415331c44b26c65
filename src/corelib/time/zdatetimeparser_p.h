#ifndef ZDATETIMEPARSER_P_H
#define ZDATETIMEPARSER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Zo API. The date-time edit widgets derive from the class
// below and override its virtual operations in the order they are declared, so that
// order is part of the library's binary interface.
//

#include "corelib/global/zflags.h"
#include "corelib/global/zglobal.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zvector.h"

// Reads date and time text against a format of pattern letters (yyyy, MM, dd, hh, mm, ss,
// zzz, ap, ...) with literal text between them.
//
// The const parsing operations keep a cache in the parser (section positions, padding
// counts, the remembered day and the last text), so one parser must not be used by two
// threads at once. String-context callers build a fresh parser for every conversion.
class Z_CORE_EXPORT ZDateTimeParser
{
public:
    enum Context { StringContext = 0, EditorContext = 1 };

    // Every section type is one bit, so that sets of types fit a ZFlags.
    enum Section {
        NoSection = 0x00000,
        AmPmSection = 0x00001,
        MSecSection = 0x00002,
        SecondSection = 0x00004,
        MinuteSection = 0x00008,
        Hour12Section = 0x00010,
        Hour24Section = 0x00020,

        DaySection = 0x00100,
        MonthSection = 0x00200,
        YearSection = 0x00400,
        YearSection2Digits = 0x00800,
        DayOfWeekSectionShort = 0x01000,
        DayOfWeekSectionLong = 0x20000,

        InternalSection = 0x10000,
        FirstSection = 0x02000 | InternalSection,
        LastSection = 0x04000 | InternalSection,
        PopupSection = 0x08000 | InternalSection,

        TimeSections = 0x0003F,
        DateSections = 0x21F00
    };
    typedef ZFlags<Section> Sections;

    enum SectionIndex { NoneIndex = -1, FirstIndex = -2, LastIndex = -3 };

    // Ordered: combining two states takes the smaller.
    enum State { Invalid = 0, Intermediate = 1, Acceptable = 2 };

    enum FieldInfoFlag {
        NumericField = 0x01,
        FixedWidthField = 0x02,
        PartialField = 0x04,
        FractionField = 0x08 // missing trailing digits count as zeros
    };
    typedef ZFlags<FieldInfoFlag> FieldInfo;

    enum AmPm { Am = 0, Pm = 1 };
    enum Case { Upper = 0, Lower = 1 };

    // Results of findAmPm.
    enum AmPmFinder { MatchNone = -1, MatchAm = 0, MatchPm = 1, PrefixOfAm = 2, PrefixOfPm = 3,
                      PrefixOfBoth = 4 };

    struct SectionNode
    {
        Section type;
        int position; // where the section starts in the text last parsed
        int count; // the pattern letter's repeat count; 1 for "A", 0 for "a"
        int addedZeroes; // how often parse padded this section with leading zeros
    };

    struct StateNode
    {
        ZString text; // the input, possibly corrected
        State state = Invalid;
        bool conflicts = false; // two sections disagree about the value
        ZDateTime value;
    };

    ZDateTimeParser(ZVariant::Type valueType, Context context);
    ZDateTimeParser(const ZDateTimeParser &other);
    ZDateTimeParser &operator=(const ZDateTimeParser &other);

    // Slot order of the virtual operations is fixed (see the top of this file).
    virtual ~ZDateTimeParser();
    virtual ZDateTime getMinimum() const;
    virtual ZDateTime getMaximum() const;
    virtual int cursorPosition() const { return -1; }
    virtual ZString displayText() const { return lastText; }
    virtual ZString getAmPmText(AmPm ap, Case cs) const;
    virtual ZLocale locale() const { return parserLocale; }

    bool parseFormat(const ZString &format);

    // Reads the whole text. input may be rewritten (canonical names, zero padding, day
    // clamping) and cursorPosition moved along with it.
    StateNode parse(ZString &input, int &cursorPosition, const ZDateTime &currentValue,
                    bool fixup) const;
    // The string context's entry: true only for an acceptable text without conflicts.
    bool fromString(const ZString &text, ZDate *date, ZTime *time) const;

    const SectionNode &sectionNode(int index) const;
    Section sectionType(int index) const;
    int sectionPos(int index) const;
    int sectionPos(const SectionNode &sn) const;
    int sectionSize(int index) const;
    int sectionMaxSize(int index) const;
    int sectionMaxSize(Section s, int count) const;
    ZString sectionText(int sectionIndex) const;
    ZString sectionText(const ZString &text, int sectionIndex, int offset) const;
    ZString sectionFormat(int index) const;
    ZString sectionFormat(Section s, int count) const;
    FieldInfo fieldInfo(int index) const;
    int absoluteMin(int index) const;
    int absoluteMax(int index, const ZDateTime &value = ZDateTime()) const;
    int maxChange(int index) const;
    int getDigit(const ZDateTime &dt, int index) const;
    bool setDigit(ZDateTime &t, int index, int newValue) const;

    static ZString sectionName(int s);
    static ZString stateName(int s);

    // Section readers.
    int parseSection(const ZDateTime &currentValue, int sectionIndex, ZString &text,
                     int &cursorPosition, int offset, State &state, int *usedptr = nullptr) const;
    int findMonth(const ZString &str, int monthStart, int sectionIndex, ZString *monthName = nullptr,
                  int *used = nullptr) const;
    int findDay(const ZString &str, int dayStart, int sectionIndex, ZString *dayName = nullptr,
                int *used = nullptr) const;
    int findAmPm(ZString &str, int sectionIndex, int *used = nullptr) const;
    bool potentialValue(const ZString &str, int min, int max, int sectionIndex,
                        const ZDateTime &currentValue, int insert) const;
    bool skipToNextSection(int sectionIndex, const ZDateTime &current,
                           const ZString &sectionText) const;

    int currentSection;
    Sections displayedSections;
    // The three below are the parser's cache: the const parsing operations update them.
    mutable int rememberedDay;
    mutable ZString lastText;
    mutable ZVector<SectionNode> sections;
    SectionNode firstNode;
    SectionNode lastNode;
    SectionNode noneNode;
    SectionNode popupNode; // kept for derived editors; never read here
    ZStringList separators;
    ZString formatText;
    ZLocale parserLocale;
    ZVariant::Type valueType;
    bool clampDay;
    Zo::TimeSpec timeSpec;
    Context context;

private:
    State rangeVerdict(const ZString &input, int cursorPosition, const ZDateTime &value,
                       const ZDateTime &minimum, const ZDateTime &maximum) const;
    int findName(const ZString &str, int first, int last, int sectionIndex, bool month,
                 ZString *name, int *used) const;
};

// Compares type, position and count; the padding count is cache.
Z_CORE_EXPORT bool operator==(const ZDateTimeParser::SectionNode &s1,
                              const ZDateTimeParser::SectionNode &s2);
inline bool operator!=(const ZDateTimeParser::SectionNode &s1,
                       const ZDateTimeParser::SectionNode &s2)
{ return !(s1 == s2); }

Z_DECLARE_OPERATORS_FOR_FLAGS(ZDateTimeParser::Sections)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZDateTimeParser::FieldInfo)

#endif // ZDATETIMEPARSER_P_H
