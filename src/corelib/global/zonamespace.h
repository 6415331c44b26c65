#ifndef ZONAMESPACE_H
#define ZONAMESPACE_H

// Framework-wide enumerations.
namespace Zo {

enum CaseSensitivity { CaseInsensitive = 0, CaseSensitive = 1 };

enum LayoutDirection { LeftToRight = 0, RightToLeft = 1, LayoutDirectionAuto = 2 };

enum AspectRatioMode { IgnoreAspectRatio = 0, KeepAspectRatio = 1, KeepAspectRatioByExpanding = 2 };

// Asks a constructor to leave the content unset for a caller that fills it.
enum Initialization { Uninitialized };

enum TimerType { PreciseTimer = 0, CoarseTimer = 1, VeryCoarseTimer = 2 };

enum DayOfWeek { Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6, Sunday = 7 };

// The clock a date-time is read on.
enum TimeSpec { LocalTime = 0, UTC = 1, OffsetFromUTC = 2, TimeZone = 3 };

// Item models: orientation of headers and moves, sort order, item roles and flags, drop actions
// and the search modes of match.
enum Orientation { Horizontal = 0x1, Vertical = 0x2 };

enum SortOrder { AscendingOrder = 0, DescendingOrder = 1 };

enum ItemDataRole {
    DisplayRole = 0,
    DecorationRole = 1,
    EditRole = 2,
    ToolTipRole = 3,
    StatusTipRole = 4,
    WhatsThisRole = 5,
    UserRole = 0x0100
};

enum ItemFlag {
    NoItemFlags = 0,
    ItemIsSelectable = 1,
    ItemIsEditable = 2,
    ItemIsDragEnabled = 4,
    ItemIsDropEnabled = 8,
    ItemIsUserCheckable = 16,
    ItemIsEnabled = 32,
    ItemIsTristate = 64,
    ItemNeverHasChildren = 128
};

enum DropAction {
    IgnoreAction = 0x0,
    CopyAction = 0x1,
    MoveAction = 0x2,
    LinkAction = 0x4,
    ActionMask = 0xff,
    TargetMoveAction = 0x8002
};

enum MatchFlag {
    MatchExactly = 0,
    MatchContains = 1,
    MatchStartsWith = 2,
    MatchEndsWith = 3,
    MatchRegExp = 4,
    MatchWildcard = 5,
    MatchFixedString = 8,
    MatchCaseSensitive = 16,
    MatchWrap = 32,
    MatchRecursive = 64
};

} // namespace Zo

#endif // ZONAMESPACE_H
