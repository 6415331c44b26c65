#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zpauseanimation.h"
#include "corelib/animation/zsequentialanimationgroup.h"

#include "animationfixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

// Group structures written as text, played on the driver, then every leaf's time and state
// compared with what the groups' rules give:
//   seq(...) par(...)   sequential and parallel groups, children separated by commas
//   a100                a leaf named a lasting 100 ms (-1: open length)
//   P200                a pause animation named P lasting 200 ms
//   ...x2               loop count of the leaf or group before it

namespace {

using Anim = ZAbstractAnimation;

class StructureBuilder
{
public:
    explicit StructureBuilder(const std::string &text) : s(text) {}

    ZAbstractAnimation *parse(ZAnimationGroup *parent)
    {
        ZAbstractAnimation *result = nullptr;
        if (s.compare(pos, 4, "seq(") == 0 || s.compare(pos, 4, "par(") == 0) {
            ZAnimationGroup *g = s[pos] == 's' ? static_cast<ZAnimationGroup *>(new ZSequentialAnimationGroup)
                                               : new ZParallelAnimationGroup;
            pos += 4;
            while (s[pos] != ')') {
                parse(g);
                if (s[pos] == ',')
                    ++pos;
            }
            ++pos;
            result = g;
        } else {
            const char name = s[pos++];
            const int duration = number();
            if (name == 'P') {
                result = new ZPauseAnimation(duration);
            } else {
                result = new TestAnimation(duration);
            }
            leaves[name] = result;
        }
        if (pos < s.size() && s[pos] == 'x') {
            ++pos;
            result->setLoopCount(number());
        }
        if (parent)
            parent->addAnimation(result);
        return result;
    }

    std::map<char, ZAbstractAnimation *> leaves;

private:
    int number()
    {
        size_t used = 0;
        const int n = std::stoi(s.substr(pos), &used);
        pos += used;
        return n;
    }

    std::string s;
    size_t pos = 0;
};

std::string describe(const std::map<char, ZAbstractAnimation *> &leaves, ZAbstractAnimation *top)
{
    static const char states[] = {'S', 'P', 'R'};
    std::ostringstream out;
    out << "top=" << top->currentTime() << states[top->state()];
    for (const auto &leaf : leaves)
        out << ' ' << leaf.first << '=' << leaf.second->currentTime() << states[leaf.second->state()];
    return out.str();
}

struct StructureCase
{
    const char *structure;
    Anim::Direction direction;
    bool start;               // played on the driver, else seeked while stopped
    std::vector<int> steps;   // driver steps, or the times given to setCurrentTime
    const char *expected;     // "top=<time><state> <leaf>=<time><state> ..."
};

class GroupStructureTest : public AnimationFixture, public ::testing::WithParamInterface<StructureCase>
{
};

TEST_P(GroupStructureTest, ChildrenTimesAndStates)
{
    const StructureCase &c = GetParam();
    StructureBuilder builder(c.structure);
    std::unique_ptr<ZAbstractAnimation> top(builder.parse(nullptr));
    top->setDirection(c.direction);
    if (c.start) {
        top->start();
        for (int ms : c.steps)
            step(ms);
    } else {
        for (int t : c.steps)
            top->setCurrentTime(t);
    }
    EXPECT_EQ(describe(builder.leaves, top.get()), c.expected) << c.structure;
}

const StructureCase structureCases[] = {
    // Sequential: one current child; the children passed are at their ends.
    {"seq(a100,b200,c300)", Anim::Forward, true, {50}, "top=50R a=50R b=0S c=0S"},
    {"seq(a100,b200,c300)", Anim::Forward, true, {150}, "top=150R a=100S b=50R c=0S"},
    {"seq(a100,b200,c300)", Anim::Forward, true, {450}, "top=450R a=100S b=200S c=150R"},
    {"seq(a100,b200,c300)", Anim::Forward, true, {100}, "top=100R a=100S b=0R c=0S"},
    {"seq(a100,b200,c300)", Anim::Forward, true, {400, 300}, "top=600S a=100S b=200S c=300S"},
    {"seq(a100,b200,c300)", Anim::Forward, false, {50, 450}, "top=450S a=100S b=200S c=150S"},
    {"seq(a100,b200,c300)", Anim::Forward, false, {450, 50}, "top=50S a=50S b=0S c=0S"},
    // Backwards: started at the end; a boundary belongs to the earlier child.
    {"seq(a100,b200,c300)", Anim::Backward, true, {150}, "top=450R a=0S b=0S c=150R"},
    {"seq(a100,b200,c300)", Anim::Backward, true, {150, 400}, "top=50R a=50R b=0S c=0S"},
    {"seq(a100,b200,c300)", Anim::Backward, true, {500}, "top=100R a=100R b=0S c=0S"},
    {"seq(a100,b200,c300)", Anim::Backward, true, {500, 200}, "top=0S a=0S b=0S c=0S"},
    // Loops of the group and of its children.
    {"seq(a100,b100)x2", Anim::Forward, true, {250}, "top=250R a=50R b=100S"},
    {"seq(a100,b100)x2", Anim::Forward, true, {150, 100}, "top=250R a=50R b=100S"},
    {"seq(a100x2,b100)", Anim::Forward, true, {150}, "top=150R a=150R b=0S"},
    {"seq(a100x2,b100)", Anim::Forward, true, {250}, "top=250R a=200S b=50R"},
    // Pauses inside groups.
    {"seq(a100,P200,b100)", Anim::Forward, true, {250}, "top=250R P=150R a=100S b=0S"},
    {"seq(a100,P200,b100)", Anim::Forward, true, {250, 100}, "top=350R P=200S a=100S b=50R"},
    {"par(a100,P300)", Anim::Forward, true, {200}, "top=200R P=200R a=100S"},
    // Parallel: every child gets the group's time until its own end.
    {"par(a100,b300,c200)", Anim::Forward, true, {150}, "top=150R a=100S b=150R c=150R"},
    {"par(a100,b300,c200)", Anim::Forward, true, {150, 200}, "top=300S a=100S b=300S c=200S"},
    {"par(a100,b50)x2", Anim::Forward, true, {120}, "top=120R a=20R b=20R"},
    {"par(a100,b50)x2", Anim::Forward, true, {30, 40}, "top=70R a=70R b=50S"},
    {"par(a100x2,b150)", Anim::Forward, true, {180}, "top=180R a=180R b=150S"},
    // Backwards a shorter child starts once the time comes down to its length.
    {"par(a100,b300)", Anim::Backward, true, {50}, "top=250R a=0S b=250R"},
    {"par(a100,b300)", Anim::Backward, true, {50, 200}, "top=50R a=50R b=50R"},
    {"par(a100,b300)", Anim::Backward, true, {50, 200, 60}, "top=0S a=0S b=0S"},
    // Nesting.
    {"seq(a100,par(b50,c100),d100)", Anim::Forward, true, {170}, "top=170R a=100S b=50S c=70R d=0S"},
    {"seq(a100,par(b50,c100),d100)", Anim::Forward, true, {170, 80}, "top=250R a=100S b=50S c=100S d=50R"},
    {"par(seq(a100,b100),c150)", Anim::Forward, true, {120}, "top=120R a=100S b=20R c=120R"},
    {"par(seq(a100,b100),c150)x2", Anim::Forward, true, {230}, "top=230R a=30R b=100S c=30R"},
    {"seq(a100,par(b50,c100),d100)", Anim::Backward, true, {120}, "top=180R a=0S b=0S c=80R d=0S"},
};

INSTANTIATE_TEST_SUITE_P(Table, GroupStructureTest, ::testing::ValuesIn(structureCases));

} // namespace
