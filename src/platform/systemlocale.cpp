#include "platform/systemlocale.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace zp {

namespace {

std::atomic<const LocaleAnswers *> g_provider{nullptr};
std::atomic<const LocaleAnswers *> g_hook{nullptr};
thread_local int t_lastError = 0;

// The hook's member when it has one, else the provider's.
template <typename F>
F pick(F LocaleAnswers::*member)
{
    if (const LocaleAnswers *h = g_hook.load(std::memory_order_acquire))
        if (h->*member)
            return h->*member;
    if (const LocaleAnswers *p = g_provider.load(std::memory_order_acquire))
        return p->*member;
    return nullptr;
}

int fail(int error)
{
    t_lastError = error;
    return 0;
}

// The buffer protocol of every call: size 0 with no buffer asks for the length.
int deliver(bool answered, const std::u16string &text, char16_t *buf, int size)
{
    if (!answered)
        return fail(ErrorNoAnswer);
    const int needed = int(text.size()) + 1;
    if (size < 0 || (size > 0 && !buf))
        return fail(ErrorInvalidParameter);
    if (size == 0)
        return buf ? fail(ErrorInvalidParameter) : needed;
    if (size < needed)
        return fail(ErrorInsufficientBuffer);
    std::memcpy(buf, text.data(), text.size() * sizeof(char16_t));
    buf[text.size()] = 0;
    t_lastError = 0;
    return needed;
}

// The date and the time calls differ only in the answer they ask for.
int deliverTimeText(decltype(LocaleAnswers::dateText) LocaleAnswers::*member, const char16_t *locale,
                    unsigned flags, const LocaleTime *when, char16_t *buf, int size)
{
    if (!when)
        return fail(ErrorInvalidParameter);
    std::u16string text;
    auto f = pick(member);
    return deliver(f && f(locale ? locale : u"", flags, *when, &text), text, buf, size);
}

bool environmentName(std::u16string *out)
{
    *out = localeNameFromEnvironment();
    return true;
}

} // namespace

std::u16string localeNameFromEnvironment()
{
    static const char *const variables[] = { "LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC",
                                             "LC_MONETARY", "LC_COLLATE", "LC_CTYPE", "LANG" };
    const char *value = nullptr;
    for (const char *v : variables) {
        const char *s = std::getenv(v);
        if (s && *s) {
            value = s;
            break;
        }
    }
    std::u16string name;
    if (!value)
        return u"C";
    for (const char *p = value; *p && *p != '.' && *p != '@'; ++p)
        name.push_back(*p == '_' ? u'-' : char16_t(static_cast<unsigned char>(*p)));
    if (name.empty() || name == u"C" || name == u"POSIX")
        return u"C";
    return name;
}

void setLocaleProvider(const LocaleAnswers *provider)
{
    g_provider.store(provider, std::memory_order_release);
}

const LocaleAnswers *setLocaleAnswerHook(const LocaleAnswers *hook)
{
    return g_hook.exchange(hook, std::memory_order_acq_rel);
}

int lastLocaleError()
{
    return t_lastError;
}

int getUserDefaultLocaleName(char16_t *buf, int size)
{
    std::u16string text;
    auto f = pick(&LocaleAnswers::userLocaleName);
    const bool ok = f ? f(&text) : environmentName(&text);
    if (ok && text.size() >= LocaleNameMaxLength)
        return fail(ErrorInsufficientBuffer);
    return deliver(ok, text, buf, size);
}

int getLocaleInfoEx(const char16_t *locale, unsigned type, char16_t *buf, int size)
{
    std::u16string text;
    auto f = pick(&LocaleAnswers::info);
    return deliver(f && f(locale ? locale : u"", type, &text), text, buf, size);
}

int lcidToLocaleName(unsigned lcid, char16_t *buf, int size, unsigned)
{
    std::u16string text;
    auto f = pick(&LocaleAnswers::lcidName);
    return deliver(f && f(lcid, &text), text, buf, size);
}

int getDateFormatEx(const char16_t *locale, unsigned flags, const LocaleTime *date, char16_t *buf,
                    int size)
{
    return deliverTimeText(&LocaleAnswers::dateText, locale, flags, date, buf, size);
}

int getTimeFormatEx(const char16_t *locale, unsigned flags, const LocaleTime *time, char16_t *buf,
                    int size)
{
    return deliverTimeText(&LocaleAnswers::timeText, locale, flags, time, buf, size);
}

int getCurrencyFormatEx(const char16_t *locale, unsigned, const char16_t *number,
                        const CurrencyFormat *format, char16_t *buf, int size)
{
    if (!number)
        return fail(ErrorInvalidParameter);
    std::u16string text;
    auto f = pick(&LocaleAnswers::currencyText);
    return deliver(f && f(locale ? locale : u"", number, format, &text), text, buf, size);
}

} // namespace zp
