#ifndef ZTYPEINFO_H
#define ZTYPEINFO_H

#include <type_traits>

// Element kinds decide how containers copy, move and destroy their elements:
//   plain        no constructor or destructor needs to run; a byte copy is a copy
//   relocatable  constructors and destructor run, but a value may move by a byte copy
//   fixed        constructors and destructor run, and a value is never moved by a byte copy
// Types that declare nothing are fixed, except arithmetic types and pointers.
enum {
    Z_PLAIN_TYPE = 0x1,
    Z_RELOCATABLE_TYPE = 0x2,
    Z_FIXED_TYPE = 0x0,
    Z_DUMMY_TYPE = 0x4
};

template <typename T>
class ZTypeInfo
{
    static constexpr bool builtin = std::is_arithmetic<T>::value
            || std::is_pointer<T>::value || std::is_member_pointer<T>::value;
public:
    enum {
        isPointer = std::is_pointer<T>::value,
        isIntegral = std::is_integral<T>::value,
        isComplex = !builtin,        // constructors and destructor must run
        isStatic = !builtin,         // may not be moved by a byte copy
        isRelocatable = builtin,
        isLarge = (sizeof(T) > sizeof(void *)),
        isDummy = false,
        sizeOf = sizeof(T)
    };
};

template <>
class ZTypeInfo<void>
{
public:
    enum { isPointer = false, isIntegral = false, isComplex = false, isStatic = false,
           isRelocatable = false, isLarge = false, isDummy = false, sizeOf = 0 };
};

#define Z_DECLARE_TYPEINFO_BODY(TYPE, FLAGS) \
class ZTypeInfo<TYPE> \
{ \
public: \
    enum { \
        isComplex = (((FLAGS) & Z_PLAIN_TYPE) == 0), \
        isStatic = (((FLAGS) & (Z_RELOCATABLE_TYPE | Z_PLAIN_TYPE)) == 0), \
        isRelocatable = !isStatic, \
        isLarge = (sizeof(TYPE) > sizeof(void *)), \
        isPointer = false, \
        isIntegral = false, \
        isDummy = (((FLAGS) & Z_DUMMY_TYPE) != 0), \
        sizeOf = sizeof(TYPE) \
    }; \
    static inline const char *name() { return #TYPE; } \
}

#define Z_DECLARE_TYPEINFO(TYPE, FLAGS) \
template <> Z_DECLARE_TYPEINFO_BODY(TYPE, FLAGS)

#endif // ZTYPEINFO_H
