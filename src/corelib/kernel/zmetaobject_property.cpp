// Reading, writing and resetting the properties of an object through its dispatch.

#include "corelib/kernel/zmetaobject_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"

#include <cstring>

namespace {

int resolvedType(const ZMetaObject *mo, uint typeInfo)
{
    Z_ASSERT(ZMetaObjectPrivate::get(mo)->revision >= 7);
    if (!(typeInfo & ZMetaTypeUnresolved))
        return int(typeInfo);
    return ZMetaType::type(
        static_cast<const char *>(mo->d.stringdata[typeInfo & ~ZMetaTypeUnresolved].data()));
}

} // namespace

ZByteArray ZMetaProperty::qualifiedEnumName() const
{
    ZByteArray qualified(menum.scope());
    qualified.append("::");
    qualified.append(menum.name());
    return qualified;
}

bool ZMetaProperty::query(ZMetaObject::Call call, uint bit, const ZObject *obj) const
{
    if (!mobj)
        return false;
    bool b = flag(bit);
    if (obj) {
        void *argv[] = { &b };
        ZMetaObject::metacall(const_cast<ZObject *>(obj), call, propertyIndex(), argv);
    }
    return b;
}

bool ZMetaProperty::isDesignable(const ZObject *obj) const
{
    return query(ZMetaObject::CallQueryDesignable, PropDesignable, obj);
}

bool ZMetaProperty::isScriptable(const ZObject *obj) const
{
    return query(ZMetaObject::CallQueryScriptable, PropScriptable, obj);
}

bool ZMetaProperty::isStored(const ZObject *obj) const
{
    return query(ZMetaObject::CallQueryStored, PropStored, obj);
}

bool ZMetaProperty::isEditable(const ZObject *obj) const
{
    return query(ZMetaObject::CallQueryEditable, PropEditable, obj);
}

bool ZMetaProperty::isUser(const ZObject *obj) const
{
    return query(ZMetaObject::CallQueryUser, PropUser, obj);
}

int ZMetaProperty::type() const
{
    if (!mobj)
        return 0;
    const int t = resolvedType(mobj, mobj->d.data[handle + 1]);
    if (t >= int(ZMetaType::User))
        return int(ZMetaType::User);
    if (t)
        return t;
    if (isEnumType())
        return ZMetaType::type(qualifiedEnumName().constData()) ? int(ZMetaType::User)
                                                                : int(ZMetaType::Int);
    return int(ZMetaType::User);
}

ZVariant ZMetaProperty::read(const ZObject *object) const
{
    if (!object || !mobj)
        return ZVariant();

    int t = int(ZMetaType::Int);
    if (isEnumType()) {
        if (const int enumType = ZMetaType::type(qualifiedEnumName().constData()))
            t = enumType;
    } else {
        t = resolvedType(mobj, mobj->d.data[handle + 1]);
        if (t == int(ZMetaType::UnknownType)) {
            int registered = -1;
            void *argv[] = { &registered };
            ZMetaObject::metacall(const_cast<ZObject *>(object), ZMetaObject::CallRegisterPropertyType,
                                  propertyIndex(), argv);
            if (registered == -1) {
                zWarning("ZMetaProperty::read: Unable to handle unregistered datatype '%s' for property '%s::%s'",
                         typeName(), mobj->className(), name());
                return ZVariant();
            }
            t = registered;
        }
    }

    ZVariant value;
    int status = -1;
    void *target = &value;
    if (t != int(ZMetaType::ZVariant)) {
        value = ZVariant(t, nullptr);
        target = value.data();
    }
    void *argv[] = { target, &value, &status };
    ZMetaObject::metacall(const_cast<ZObject *>(object), ZMetaObject::CallReadProperty, propertyIndex(),
                          argv);
    if (status != -1)
        return value;
    // The dispatch may hand back a pointer to its own storage instead of filling ours.
    if (t != int(ZMetaType::ZVariant) && argv[0] != target)
        return ZVariant(t, argv[0]);
    return value;
}

bool ZMetaProperty::write(ZObject *object, const ZVariant &value) const
{
    if (!object || !isWritable())
        return false;

    ZVariant v = value;
    int t = int(ZMetaType::Int);
    if (isEnumType()) {
        if (v.userType() == int(ZMetaType::ZString)) {
            bool ok = false;
            const ZByteArray keys = v.toByteArray();
            const int n = isFlagType() ? menum.keysToValue(keys.constData(), &ok)
                                       : menum.keyToValue(keys.constData(), &ok);
            if (!ok)
                return false;
            v = ZVariant(n);
        } else if (v.userType() != int(ZMetaType::Int) && v.userType() != int(ZMetaType::UInt)) {
            const int enumType = ZMetaType::type(qualifiedEnumName().constData());
            if (!enumType || enumType != v.userType() || !v.constData())
                return false;
            v = ZVariant(*static_cast<const int *>(v.constData()));
        }
        v.convert(int(ZMetaType::Int));
    } else {
        t = resolvedType(mobj, mobj->d.data[handle + 1]);
        if (t == int(ZMetaType::UnknownType)) {
            const char *vt = value.typeName();
            const char *pt = typeName();
            if (vt && pt && std::strcmp(vt, pt) == 0)
                t = value.userType();
            else
                t = int(ZVariant::nameToType(pt));
        }
        if (t == int(ZMetaType::UnknownType))
            return false;
        if (t != int(ZMetaType::ZVariant) && t != value.userType() && t < int(ZMetaType::User)) {
            if (!v.convert(t))
                return false;
        }
    }

    int status = -1;
    int flags = 0;
    void *argv[] = { t == int(ZMetaType::ZVariant) ? static_cast<void *>(&v) : v.data(), &v, &status,
                     &flags };
    ZMetaObject::metacall(object, ZMetaObject::CallWriteProperty, propertyIndex(), argv);
    return status != 0;
}

bool ZMetaProperty::reset(ZObject *object) const
{
    if (!object || !mobj || !isResettable())
        return false;
    void *argv[] = { nullptr };
    ZMetaObject::metacall(object, ZMetaObject::CallResetProperty, propertyIndex(), argv);
    return true;
}
