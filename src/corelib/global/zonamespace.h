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

} // namespace Zo

#endif // ZONAMESPACE_H
