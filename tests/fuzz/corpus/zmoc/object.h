namespace Outer {
class Z_CORE_EXPORT Widget : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZString title READ title WRITE setTitle NOTIFY titleChanged)
    Z_PROPERTY(Level level MEMBER m_level REVISION 1)
    Z_CLASSINFO("escaped", "a\tb\\c\x41\101")
public:
    enum Level { Low = -1, High = 0x10 };
    Z_ENUM(Level)
    Z_INVOKABLE explicit Widget(ZObject *parent = nullptr);
Z_SIGNALS:
    void titleChanged(const ZString &title, int = 0);
public Z_SLOTS:
    void setTitle(const ZString &);
    Z_REVISION(2) void refresh(ZMap<int, ZList<ZString>> m, unsigned long long);
private:
    Level m_level;
};
}
