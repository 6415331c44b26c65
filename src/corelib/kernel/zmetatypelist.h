#ifndef ZMETATYPELIST_H
#define ZMETATYPELIST_H

// The one table of built-in meta-types. Ids, names and flags are part of every stored and
// wire format that carries a type id, so they never change.
//
// Z_FOR_EACH_BUILTIN_METATYPE(F) calls F(Enumerator, Id, "name", CppType, Flags, Kind) once
// per built-in id, in the order the name look-up scans them (not id order). Kind says who
// serves the id's operations:
//   Built   - the core, through the per-type functions instantiated for CppType;
//   Open    - a core type whose class is not part of this build yet: id, name and flags are
//             known, size is 0 and it has no operations. The change that adds the class
//             turns its row into Built and includes its header in zmetatype_core.cpp;
//   Void    - id 43;
//   Gui     - the GUI library's helper table (zMetaTypeGuiHelper);
//   Widgets - the widgets library's helper table (zMetaTypeWidgetsHelper).
// CppType is only expanded for Built rows. Flags is the TypeFlags value the core reports
// (0 for Gui and Widgets rows, whose flags come from their table).
#define Z_FOR_EACH_BUILTIN_METATYPE(F) \
    F(Void, 43, "void", void, 0x0, Void) \
    F(Bool, 1, "bool", bool, 0x4, Built) \
    F(Int, 2, "int", int, 0x4, Built) \
    F(UInt, 3, "uint", uint, 0x4, Built) \
    F(LongLong, 4, "zlonglong", zlonglong, 0x4, Built) \
    F(ULongLong, 5, "zulonglong", zulonglong, 0x4, Built) \
    F(Double, 6, "double", double, 0x4, Built) \
    F(Long, 32, "long", long, 0x4, Built) \
    F(Short, 33, "short", short, 0x4, Built) \
    F(Char, 34, "char", char, 0x4, Built) \
    F(ULong, 35, "ulong", ulong, 0x4, Built) \
    F(UShort, 36, "ushort", ushort, 0x4, Built) \
    F(UChar, 37, "uchar", uchar, 0x4, Built) \
    F(Float, 38, "float", float, 0x4, Built) \
    F(SChar, 40, "signed char", signed char, 0x4, Built) \
    F(VoidStar, 31, "void*", void *, 0x4, Built) \
    F(ZChar, 7, "ZChar", ZChar, 0x7, Built) \
    F(ZString, 10, "ZString", ZString, 0x7, Built) \
    F(ZStringList, 11, "ZStringList", ZStringList, 0x7, Built) \
    F(ZByteArray, 12, "ZByteArray", ZByteArray, 0x7, Built) \
    F(ZBitArray, 13, "ZBitArray", ZBitArray, 0x7, Built) \
    F(ZDate, 14, "ZDate", ZDate, 0x7, Built) \
    F(ZTime, 15, "ZTime", ZTime, 0x7, Built) \
    F(ZDateTime, 16, "ZDateTime", ZDateTime, 0x7, Built) \
    F(ZUrl, 17, "ZUrl", ZUrl, 0x7, Built) \
    F(ZLocale, 18, "ZLocale", ZLocale, 0x7, Built) \
    F(ZRect, 19, "ZRect", ZRect, 0x7, Built) \
    F(ZRectF, 20, "ZRectF", ZRectF, 0x7, Built) \
    F(ZSize, 21, "ZSize", ZSize, 0x7, Built) \
    F(ZSizeF, 22, "ZSizeF", ZSizeF, 0x7, Built) \
    F(ZLine, 23, "ZLine", ZLine, 0x7, Built) \
    F(ZLineF, 24, "ZLineF", ZLineF, 0x7, Built) \
    F(ZPoint, 25, "ZPoint", ZPoint, 0x7, Built) \
    F(ZPointF, 26, "ZPointF", ZPointF, 0x7, Built) \
    F(ZRegExp, 27, "ZRegExp", ZRegExp, 0x7, Built) \
    F(ZEasingCurve, 29, "ZEasingCurve", ZEasingCurve, 0x7, Built) \
    F(ZUuid, 30, "ZUuid", ZUuid, 0x4, Built) \
    F(ZVariant, 41, "ZVariant", ZVariant, 0x7, Built) \
    F(ZModelIndex, 42, "ZModelIndex", ZModelIndex, 0x7, Built) \
    F(ZRegularExpression, 44, "ZRegularExpression", ZRegularExpression, 0x7, Built) \
    F(ZJsonValue, 45, "ZJsonValue", ZJsonValue, 0x3, Built) \
    F(ZJsonObject, 46, "ZJsonObject", ZJsonObject, 0x3, Built) \
    F(ZJsonArray, 47, "ZJsonArray", ZJsonArray, 0x3, Built) \
    F(ZJsonDocument, 48, "ZJsonDocument", ZJsonDocument, 0x3, Built) \
    F(ZObjectStar, 39, "ZObject*", ZObject *, 0xC, Built) \
    F(ZVariantMap, 8, "ZVariantMap", ZVariantMap, 0x3, Built) \
    F(ZVariantList, 9, "ZVariantList", ZVariantList, 0x7, Built) \
    F(ZVariantHash, 28, "ZVariantHash", ZVariantHash, 0x3, Built) \
    F(ZFont, 64, "ZFont", ZFont, 0x0, Gui) \
    F(ZPixmap, 65, "ZPixmap", ZPixmap, 0x0, Gui) \
    F(ZBrush, 66, "ZBrush", ZBrush, 0x0, Gui) \
    F(ZColor, 67, "ZColor", ZColor, 0x0, Gui) \
    F(ZPalette, 68, "ZPalette", ZPalette, 0x0, Gui) \
    F(ZIcon, 69, "ZIcon", ZIcon, 0x0, Gui) \
    F(ZImage, 70, "ZImage", ZImage, 0x0, Gui) \
    F(ZPolygon, 71, "ZPolygon", ZPolygon, 0x0, Gui) \
    F(ZRegion, 72, "ZRegion", ZRegion, 0x0, Gui) \
    F(ZBitmap, 73, "ZBitmap", ZBitmap, 0x0, Gui) \
    F(ZCursor, 74, "ZCursor", ZCursor, 0x0, Gui) \
    F(ZKeySequence, 75, "ZKeySequence", ZKeySequence, 0x0, Gui) \
    F(ZPen, 76, "ZPen", ZPen, 0x0, Gui) \
    F(ZTextLength, 77, "ZTextLength", ZTextLength, 0x0, Gui) \
    F(ZTextFormat, 78, "ZTextFormat", ZTextFormat, 0x0, Gui) \
    F(ZMatrix, 79, "ZMatrix", ZMatrix, 0x0, Gui) \
    F(ZTransform, 80, "ZTransform", ZTransform, 0x0, Gui) \
    F(ZMatrix4x4, 81, "ZMatrix4x4", ZMatrix4x4, 0x0, Gui) \
    F(ZVector2D, 82, "ZVector2D", ZVector2D, 0x0, Gui) \
    F(ZVector3D, 83, "ZVector3D", ZVector3D, 0x0, Gui) \
    F(ZVector4D, 84, "ZVector4D", ZVector4D, 0x0, Gui) \
    F(ZQuaternion, 85, "ZQuaternion", ZQuaternion, 0x0, Gui) \
    F(ZPolygonF, 86, "ZPolygonF", ZPolygonF, 0x0, Gui) \
    F(ZSizePolicy, 121, "ZSizePolicy", ZSizePolicy, 0x0, Widgets)

// Further names that the name look-up accepts, scanned after the canonical ones:
// F("name", Id).
#define Z_FOR_EACH_METATYPE_ALIAS(F) \
    F("unsigned long", 35) \
    F("unsigned int", 3) \
    F("unsigned short", 36) \
    F("unsigned char", 37) \
    F("long long", 4) \
    F("unsigned long long", 5) \
    F("zint8", 40) \
    F("zuint8", 37) \
    F("zint16", 33) \
    F("zuint16", 36) \
    F("zint32", 2) \
    F("zuint32", 3) \
    F("zint64", 4) \
    F("zuint64", 5) \
    F("ZList<ZVariant>", 9) \
    F("ZMap<ZString,ZVariant>", 8) \
    F("ZHash<ZString,ZVariant>", 28) \
    F("zreal", 6)

#endif // ZMETATYPELIST_H
