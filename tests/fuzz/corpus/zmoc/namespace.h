#define X(a) \
  a
namespace Zo {
Z_NAMESPACE
enum AlignmentFlag { AlignLeft = 0x1, AlignRight = 0x2, AlignHCenter = AlignLeft | AlignRight };
Z_DECLARE_FLAGS(Alignment, AlignmentFlag)
Z_FLAGS(Alignment)
enum class Orientation : int { Horizontal = 1, Vertical };
Z_ENUM(Orientation)
}
