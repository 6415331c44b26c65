// zmoc must refuse this header: the property names a notify signal that does not exist.
class Broken
{
    Z_GADGET
    Z_PROPERTY(int level READ level NOTIFY levelChanged)
public:
    int level() const;
};
