/*
 * Checks how telegrams travel from a dispatcher to entities found by id in a shared registry, at
 * once or after a delay. Probes stand in for game entities: they keep what they receive and may
 * send more from inside their handler. Each test builds its own dispatcher, so queue and clock
 * start fresh, while the registry and the id counter are shared by the whole process. Delayed
 * telegrams wait in time order until update moves the clock past them. The last tests cover the
 * registry itself, the growth of ids and the memory of a previous position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/Vector2.h"
#include "simulation/BaseGameEntity.h"
#include "simulation/EntityManager.h"
#include "simulation/MessageDispatcher.h"
#include "simulation/Telegram.h"

namespace {

// Records every telegram it receives; an optional reaction runs inside the handler.
class Probe : public BaseGameEntity {
  public:
    // Overload resolution keeps the two constructors apart: Probe(false) matches bool exactly,
    // while an id of type int picks the other one. Passing 0 to mean "not registered" would create
    // a probe with id 0 instead.
    explicit Probe(bool registered = true) : BaseGameEntity(GetNextValidID()) {
        if (registered)
            EntityManager::Instance()->RegisterEntity(this);
    }
    // Same id as another entity, not registered.
    explicit Probe(int id) : BaseGameEntity(id) {}

    // The telegram is stored before the reaction runs, so a nested dispatch already finds it in
    // received. The copy keeps the value of extra_info; when that is a real pointer, the data
    // behind it is not copied and may be gone later.
    bool HandleMessage(const Telegram& t) override {
        received.push_back(t);
        if (onMessage)
            onMessage(t);
        return true;
    }

    // The integer payloads received, in order.
    std::vector<int> Tags() const {
        std::vector<int> tags;
        for (const Telegram& t : received)
            tags.push_back(ExtraInfoToInt(t.extra_info));
        return tags;
    }

    std::vector<Telegram> received;
    std::function<void(const Telegram&)> onMessage;
};

// Sender ids need no entity; keep them far from the ids the probes get.
constexpr int kSender = 1000000;

TEST(MessageDispatcher, UnregisteredReceiverChangesNothing) {
    MessageDispatcher dispatcher;
    Probe unregistered(false);
    // The margin of 1000 keeps this id clear of the ones handed out next, so the lookup at the end
    // must find nothing.
    const int neverUsed = BaseGameEntity::GetNextValidID() + 1000;

    // Each receiver gets an immediate and a delayed telegram. The delayed one must be refused when
    // it is sent, not when it falls due, since the queue is already empty before the first update.
    for (int receiver : {unregistered.ID(), neverUsed}) {
        dispatcher.DispatchMsg(0.0, kSender, receiver, msg_wait);
        dispatcher.DispatchMsg(1.0, kSender, receiver, msg_wait);
    }
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
    dispatcher.update(2.0f);
    EXPECT_TRUE(unregistered.received.empty());
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(neverUsed), nullptr);
}

TEST(MessageDispatcher, ImmediateDeliveryRunsNestedHandlersBeforeReturning) {
    MessageDispatcher dispatcher;
    Probe passer;
    Probe receiver;
    // The pass handler answers with a telegram of its own, as msg_ctrl_pass_to_member does.
    passer.onMessage = [&](const Telegram& t) {
        EXPECT_TRUE(receiver.received.empty());
        dispatcher.DispatchMsg(0.0, passer.ID(), receiver.ID(), msg_receive_ball, t.extra_info);
        EXPECT_EQ(receiver.received.size(), 1u);
    };

    dispatcher.DispatchMsg(0.0, passer.ID(), passer.ID(), msg_ctrl_pass_to_member, IntToExtraInfo(item_effect_shield));

    ASSERT_EQ(passer.received.size(), 1u);
    ASSERT_EQ(receiver.received.size(), 1u);
    // Both references point into the probes' vectors. A further telegram to the same probe may
    // reallocate its vector, so they are read before the next dispatch and not after it.
    const Telegram& first = passer.received[0];
    EXPECT_EQ(first.sender, passer.ID());
    EXPECT_EQ(first.receiver, passer.ID());
    EXPECT_EQ(first.msg, msg_ctrl_pass_to_member);
    EXPECT_EQ(first.dispatch_time, 0.0);
    EXPECT_EQ(ExtraInfoToInt(first.extra_info), item_effect_shield);
    const Telegram& second = receiver.received[0];
    EXPECT_EQ(second.sender, passer.ID());
    EXPECT_EQ(second.msg, msg_receive_ball);
    EXPECT_EQ(ExtraInfoToInt(second.extra_info), item_effect_shield);

    // A negative delay is immediate too; nothing was ever queued.
    dispatcher.DispatchMsg(-1.0, kSender, receiver.ID(), msg_wait);
    EXPECT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

// Two telegrams to one receiver, the first always from kSender with msg_wait. The length of
// expectedOrder doubles as the expected queue size: one entry means the second telegram was
// dropped.
struct DuplicateCase {
    const char* name;
    double firstDelay;
    double secondDelay;
    int secondSender;
    int secondMsg;
    std::vector<int> expectedOrder; // payload 1 is the first telegram, 2 the second
};

void PrintTo(const DuplicateCase& c, std::ostream* os) {
    *os << c.name;
}

class DuplicateWindow : public testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateWindow, DecidesWhetherTheNewTelegramIsDropped) {
    const DuplicateCase& c = GetParam();
    MessageDispatcher dispatcher;
    Probe receiver;

    dispatcher.DispatchDelayedMsg(c.firstDelay, kSender, receiver.ID(), msg_wait, 1);
    dispatcher.DispatchDelayedMsg(c.secondDelay, c.secondSender, receiver.ID(), c.secondMsg, 2);
    EXPECT_EQ(dispatcher.QueuedCount(), c.expectedOrder.size());

    // The limit of 100 steps of 0.05 covers five seconds, well past the latest delay of 1.3, and
    // ends the loop even if a telegram were stuck. Small steps make the two telegrams fall due in
    // different updates where their times differ enough.
    for (int step = 0; step < 100 && dispatcher.QueuedCount() > 0; ++step)
        dispatcher.update(0.05f);
    EXPECT_EQ(receiver.Tags(), c.expectedOrder);
    // Time order means each telegram arrives no earlier than the one before it.
    for (size_t i = 1; i < receiver.received.size(); ++i)
        EXPECT_LE(receiver.received[i - 1].dispatch_time, receiver.received[i].dispatch_time);
}

// A telegram counts as a repeat when sender, receiver and message match and the times lie less
// than 0.25 apart. Delays 1.0 and 1.1 differ by 0.1, so the second is dropped, even when it is the
// earlier of the two. At 1.0 and 1.25 the gap is exactly 0.25 and both stay; floating point holds
// these two values exactly, so the edge is really hit. Another sender or another message is kept
// at any gap.
INSTANTIATE_TEST_SUITE_P(
    MessageDispatcher, DuplicateWindow,
    testing::Values(DuplicateCase{"Later0_1sDropped", 1.0, 1.1, kSender, msg_wait, {1}},
                    DuplicateCase{"Earlier0_1sDropped", 1.1, 1.0, kSender, msg_wait, {1}},
                    DuplicateCase{"Later0_3sBothInTimeOrder", 1.0, 1.3, kSender, msg_wait, {1, 2}},
                    DuplicateCase{"Earlier0_3sBothInTimeOrder", 1.3, 1.0, kSender, msg_wait, {2, 1}},
                    DuplicateCase{"Exactly0_25sApartBoth", 1.0, 1.25, kSender, msg_wait, {1, 2}},
                    DuplicateCase{"OtherMessageBoth", 1.0, 1.1, kSender, msg_chase_ball, {1, 2}},
                    DuplicateCase{"OtherSenderSameTimeBoth", 1.0, 1.0, kSender + 1, msg_wait, {1, 2}}),
    [](const testing::TestParamInfo<DuplicateCase>& info) { return info.param.name; });

TEST(MessageDispatcher, TelegramIsDueOnlyOnceTheClockHasPassedItsTime) {
    MessageDispatcher dispatcher;
    Probe receiver;
    // Times that floats hold exactly, so "equal" really is equal.
    dispatcher.DispatchDelayedMsg(0.5, kSender, receiver.ID(), msg_wait, 1);
    dispatcher.DispatchDelayedMsg(1.0, kSender, receiver.ID(), msg_chase_ball, 2);

    // Two updates bring the clock to 0.5, equal to the first due time, and nothing is delivered.
    // The third reaches 0.75 and delivers payload 1. The fourth reaches 1.0, again only equal, and
    // the fifth at 1.25 delivers payload 2, empties the queue and sets the clock back to 0.
    dispatcher.update(0.25f);
    dispatcher.update(0.25f);
    EXPECT_EQ(dispatcher.Clock(), 0.5f);
    EXPECT_TRUE(receiver.received.empty()) << "a telegram due at the clock's time waits one more update";

    dispatcher.update(0.25f);
    EXPECT_EQ(receiver.Tags(), std::vector<int>{1});
    EXPECT_EQ(dispatcher.Clock(), 0.75f) << "the clock keeps running while telegrams are queued";

    dispatcher.update(0.25f);
    EXPECT_EQ(receiver.Tags(), std::vector<int>{1});
    dispatcher.update(0.25f);
    EXPECT_EQ(receiver.Tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
    EXPECT_EQ(dispatcher.Clock(), 0.0f) << "after the last delivery the clock restarts";

    // A telegram sent now is timed from the restarted clock.
    dispatcher.DispatchDelayedMsg(0.5, kSender, receiver.ID(), msg_wait, 3);
    dispatcher.update(0.75f);
    ASSERT_EQ(receiver.received.size(), 3u);
    EXPECT_EQ(receiver.received[2].dispatch_time, 0.5);

    // An empty queue resets the clock on every update.
    dispatcher.update(2.0f);
    EXPECT_EQ(dispatcher.Clock(), 0.0f);
}

TEST(MessageDispatcher, EqualTimesFromDifferentSendersAreAllKeptInInsertionOrder) {
    MessageDispatcher dispatcher;
    Probe receiver;
    // Three time slots filled out of order, ten senders each.
    std::vector<std::pair<double, int>> expected;
    for (int i = 0; i < 30; ++i) {
        // Since 7 leaves remainder 1 when divided by 3, the slot is i % 3: payloads 0, 1, 2, 3 get
        // delays 1.0, 1.5, 2.0, 1.0. Neighbouring payloads thus land in different slots and the
        // queue has to insert in the middle.
        const double delay = 1.0 + 0.5 * ((i * 7) % 3);
        dispatcher.DispatchDelayedMsg(delay, kSender + i, receiver.ID(), msg_wait, i);
        expected.emplace_back(delay, i);
    }
    // Repeats of senders already queued, inside the window: dropped.
    dispatcher.DispatchDelayedMsg(1.1, kSender, receiver.ID(), msg_wait, 100);
    dispatcher.DispatchDelayedMsg(1.7, kSender + 1, receiver.ID(), msg_wait, 101);
    EXPECT_EQ(dispatcher.QueuedCount(), 30u);

    // A stable sort is needed because payloads with equal delays must keep their sending order: 0,
    // 3, 6 up to 27, then 1, 4, 7 and so on. A plain sort could shuffle them and make the
    // expectation itself wrong.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> expectedOrder;
    for (const auto& e : expected)
        expectedOrder.push_back(e.second);

    dispatcher.update(3.0f);
    EXPECT_EQ(receiver.Tags(), expectedOrder);
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

TEST(MessageDispatcher, HandlerOfADelayedTelegramMayDispatchMore) {
    MessageDispatcher dispatcher;
    Probe first;
    Probe second;
    // The handler runs in the middle of an update, when the clock already stands at 0.75. The new
    // delayed telegram is timed from there and falls due at 0.75 + 0.5 = 1.25, not at 1.0, and it
    // must wait for a later update.
    first.onMessage = [&](const Telegram&) {
        dispatcher.DispatchMsg(0.0, first.ID(), second.ID(), msg_wait, IntToExtraInfo(1));
        dispatcher.DispatchDelayedMsg(0.5, first.ID(), second.ID(), msg_chase_ball, 2);
    };
    dispatcher.DispatchMsg(0.5, kSender, first.ID(), msg_wait);

    dispatcher.update(0.75f);
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.Tags(), std::vector<int>{1});
    ASSERT_EQ(dispatcher.QueuedCount(), 1u);
    // The queue is not empty after this delivery, so the clock is not set back; otherwise the
    // waiting telegram's time of 1.25 would be measured against the wrong start.
    EXPECT_EQ(dispatcher.Clock(), 0.75f);

    dispatcher.update(0.75f);
    EXPECT_EQ(second.Tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(second.received[1].dispatch_time, 1.25);
}

// A payload points at the sender's data, which is gone by the time a delayed telegram is due: such
// a telegram is refused. A number travels by value and may wait.
TEST(MessageDispatcher, ADelayedTelegramCannotCarryAPointer) {
    MessageDispatcher dispatcher;
    Probe receiver;
    {
        // The inner block ends the vector's life before the telegram would be due, which is the
        // situation the refusal exists for.
        Vector2 onTheStack(1, 2);
        dispatcher.DispatchMsg(0.5, kSender, receiver.ID(), msg_move_to, &onTheStack);
    }
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
    dispatcher.DispatchDelayedMsg(0.5, kSender, receiver.ID(), msg_item_effect, item_effect_shield);
    EXPECT_EQ(dispatcher.QueuedCount(), 1u);
    dispatcher.update(1.0f);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].msg, msg_item_effect);
    EXPECT_EQ(ExtraInfoToInt(receiver.received[0].extra_info), item_effect_shield);
    // Immediate telegrams still carry pointers: they are read before the call returns.
    Vector2 now(3, 4);
    dispatcher.DispatchMsg(0.0, kSender, receiver.ID(), msg_move_to, &now);
    ASSERT_EQ(receiver.received.size(), 2u);
    // The address itself is compared: an immediate telegram hands over the sender's pointer and no
    // copy of the vector.
    EXPECT_EQ(receiver.received[1].extra_info, &now);
}

TEST(EntityManager, DestroyedEntityLeavesTheRegistryAndMissesLaterTelegrams) {
    MessageDispatcher dispatcher;
    auto doomed = std::make_unique<Probe>();
    const int id = doomed->ID();
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(id), doomed.get());
    dispatcher.DispatchMsg(0.5, kSender, id, msg_wait);
    ASSERT_EQ(dispatcher.QueuedCount(), 1u);

    // Destroying the entity takes it out of the registry. The queued telegram names its receiver
    // by id, so when it falls due the lookup finds nobody, and the telegram still leaves the
    // queue.
    doomed.reset();
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(id), nullptr);
    // Neither the queued telegram nor a new one may reach the freed entity.
    dispatcher.DispatchMsg(0.0, kSender, id, msg_wait);
    dispatcher.update(1.0f);
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

TEST(EntityManager, RegisteringATakenIdKeepsTheFirstEntity) {
    MessageDispatcher dispatcher;
    Probe original;
    {
        Probe impostor(original.ID());
        // A second registration under a taken id is ignored, so lookups and telegrams go on
        // reaching the original.
        EntityManager::Instance()->RegisterEntity(&impostor);
        EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(original.ID()), &original);
        dispatcher.DispatchMsg(0.0, kSender, original.ID(), msg_wait);
        EXPECT_EQ(original.received.size(), 1u);
        EXPECT_TRUE(impostor.received.empty());
    }
    // The impostor's destruction must not unregister the entity that owns the id.
    EXPECT_EQ(EntityManager::Instance()->GetEntityFromID(original.ID()), &original);
}

TEST(BaseGameEntity, IdsKeepGrowingAndSetPosRemembersThePreviousPosition) {
    Probe a(false);
    Probe b(false);
    EXPECT_EQ(b.ID(), a.ID() + 1);
    EXPECT_EQ(BaseGameEntity::GetNextValidID(), b.ID() + 1);

    MovingEntity mover(BaseGameEntity::GetNextValidID(), Vector2(5, 6), Vector2(0, -1), 200.0);
    // A new mover reports its starting point as the previous position. After that only one step is
    // remembered: moving to (7, 8) and then (9, 10) leaves (7, 8), and (5, 6) is forgotten.
    EXPECT_EQ(mover.PrevPos(), Vector2(5, 6));
    mover.SetPos(Vector2(7, 8));
    mover.SetPos(Vector2(9, 10));
    EXPECT_EQ(mover.Pos(), Vector2(9, 10));
    EXPECT_EQ(mover.PrevPos(), Vector2(7, 8));
}

} // namespace
