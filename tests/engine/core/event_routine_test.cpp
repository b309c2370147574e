/*
 * Checks how events deliver to their handlers and how coroutine routines advance with the frame
 * loop. The event tests call Raise directly and change the handler list from inside handlers,
 * which is where order and lifetime matter. The routine tests start a coroutine on a host
 * component, step frames by hand and compare what has run so far. A routine ends when its body
 * returns or throws, when it is stopped by handle, or when its host is deactivated or destroyed.
 * Most bodies write to locals of the test by reference, so those locals must outlive the stepping.
 */
#include "engine/core/routine_scheduler.h"
#include "fixture.h"

namespace engine::core::testing {
namespace {

TEST(EventTest, RaisesInAttachOrderOverASnapshot) {
  Event<int> e;
  std::vector<std::string> log;
  Subscription late;
  uint64_t second = 0;
  auto a = e.Subscribe([&](int v) {
    log.push_back("a" + std::to_string(v));
    // Added during the raise: runs from the next raise on.
    if (!late.active())
      late = e.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    // Removed during the raise before it ran: skipped.
    e.Remove(second);
  });
  // The first handler captured this id by reference before it was known; by the time of the raise
  // it holds the real value.
  second = e.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
  log.clear();
  // The first handler removes the same id again here, which must do no harm.
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "late2"}));
}

TEST(EventTest, TokensDetachOnDestructionAndReentrantRaisesWork) {
  Event<int> e;
  int depth = 0, calls = 0;
  auto s = e.Subscribe([&](int v) {
    calls++;
    if (v > 0) {
      depth++;
      e.Raise(v - 1);
    }
  });
  // The handler runs for 3, 2, 1 and 0, which makes four calls, and three of them raise again from
  // inside.
  e.Raise(3);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(depth, 3);
  {
    // The token leaves scope without a raise, so the 100 is never added and calls stays at 4.
    auto t = e.Subscribe([&](int) { calls += 100; });
    EXPECT_EQ(e.handlerCount(), 2u);
  }
  EXPECT_EQ(e.handlerCount(), 1u);
  // A copy of an event carries no handlers (copied components start clean).
  Event<int> copy = e;
  EXPECT_EQ(copy.handlerCount(), 0u);
  s.Reset();
  e.Raise(0);
  EXPECT_EQ(calls, 4);
}

TEST(EventTest, HandlerMayDestroyTheEventOwner) {
  auto owner = std::make_unique<Event<>>();
  int after = 0;
  // The event is destroyed while its own Raise is still on the stack, so Raise may not depend on
  // the event's members after this handler.
  owner->Add([&] { owner.reset(); });
  owner->Add([&] { after++; });
  owner->Raise();
  EXPECT_EQ(after, 1);  // the snapshot keeps the list alive for the raise
}

// Adds nothing to Component; it is there because a routine needs a component to run on.
class RoutineHost : public Component {};

using RoutineTest = CoreTest;

TEST_F(RoutineTest, FirstSegmentRunsInsideStartThenResumesAfterUpdates) {
  auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
  std::vector<std::string> log;
  auto body = [&]() -> Routine {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame" + std::to_string(Time::frameCount()));
    co_await Seconds(0.5);
    log.push_back("seconds");
  };
  RoutineHandle h = host->StartRoutine(body());
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(h.IsRunning());
  FrameDriver::Step(0.1);
  // The routine resumes before the frame counter goes up, so it reads 0 in the first frame.
  EXPECT_EQ(log.back(), "frame0");
  // Three frames make 0.3 s of the 0.5 s wait, so the log still holds two entries.
  FrameDriver::StepFrames(3, 0.1);
  EXPECT_EQ(log.size(), 2u);
  FrameDriver::StepFrames(2, 0.1);  // 0.5 s of game time have passed
  EXPECT_EQ(log.back(), "seconds");
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroButRealWaitsDoNot) {
  auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
  bool scaled = false, real = false;
  // Coroutine lambdas must outlive their routines: their captures live in the lambda.
  auto scaledWait = [&]() -> Routine {
    co_await Seconds(0.2);
    scaled = true;
  };
  auto realWait = [&]() -> Routine {
    co_await RealSeconds(0.2);
    real = true;
  };
  host->StartRoutine(scaledWait());
  host->StartRoutine(realWait());
  Time::SetTimeScale(0);
  // Five frames are 0.5 s of real time but no game time at all, so just the real wait of 0.2 s can
  // end.
  FrameDriver::StepFrames(5, 0.1);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  FrameDriver::StepFrames(3, 0.1);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrameAndWaitUntilPolls) {
  auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
  int stage = 0;
  bool flag = false;
  auto body = [&]() -> Routine {
    co_await Seconds(0);
    stage = 1;
    co_await WaitUntil([&] { return flag; });
    stage = 2;
  };
  host->StartRoutine(body());
  EXPECT_EQ(stage, 0);
  // The first step ends the zero-second wait and reaches WaitUntil, whose flag is still false.
  FrameDriver::Step();
  EXPECT_EQ(stage, 1);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(stage, 1);
  flag = true;
  FrameDriver::Step();
  EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
  struct Host : Component {
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  auto* host = GameObject::Create("Host")->AddComponent<Host>();
  host->log = &log;
  // Gets the host's first frame out of the way, so that the cleared log records just the frame in
  // which the routine starts.
  FrameDriver::Step();
  log.clear();
  struct Starter : Component {
    Host* host = nullptr;
    std::vector<std::string>* log = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      // This lambda is a temporary that is gone before the routine resumes. It captures nothing
      // and takes the log as a parameter, which the coroutine keeps in its own frame.
      host->StartRoutine([](std::vector<std::string>* l) -> Routine {
        co_await WaitEndOfFrame();
        l->push_back("eof");
      }(log));
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<Starter>();
  s->host = host;
  s->log = &log;
  FrameDriver::Step();
  EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutineTest, StoppedByHandleByDeactivationAndByDestroyFromInside) {
  auto* go = GameObject::Create("Host");
  auto* host = go->AddComponent<RoutineHost>();
  int ticks = 0;
  auto ticker = [&]() -> Routine {
    while (true) {
      co_await NextFrame();
      ticks++;
    }
  };
  RoutineHandle h = host->StartRoutine(ticker());
  FrameDriver::StepFrames(2);
  EXPECT_EQ(ticks, 2);
  host->StopRoutine(h);
  FrameDriver::StepFrames(2);
  EXPECT_EQ(ticks, 2);

  host->StartRoutine(ticker());
  // Off and on again with no frame between: the stop has to happen in SetActive itself, not at the
  // next step.
  go->SetActive(false);
  go->SetActive(true);
  FrameDriver::StepFrames(2);
  EXPECT_EQ(ticks, 2);  // deactivation stopped it for good

  // A routine that destroys its own object finishes its segment, then never runs again.
  int after = 0;
  auto selfDestroy = [&]() -> Routine {
    co_await NextFrame();
    GameObject::Destroy(host->gameObject());
    after++;
    co_await NextFrame();
    after++;
  };
  host->StartRoutine(selfDestroy());
  FrameDriver::StepFrames(3);
  EXPECT_EQ(after, 1);
  // Zero also covers the two tickers stopped earlier, which would otherwise still be counted.
  EXPECT_EQ(RoutineScheduler::runningCount(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObjectAndExceptionsEndTheRoutine) {
  LogCapture log;
  auto* go = GameObject::Create("Off");
  auto* host = go->AddComponent<RoutineHost>();
  go->SetActive(false);
  bool ran = false;
  auto never = [&]() -> Routine {
    ran = true;
    co_return;
  };
  // The refused start gives an empty handle. The body has not run even up to its first wait,
  // because calling never() creates the routine suspended.
  EXPECT_FALSE(host->StartRoutine(never()));
  EXPECT_FALSE(ran);
  go->SetActive(true);
  host->StartRoutine([]() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  }());
  // The exception is thrown inside this step, after the routine's first wait. It must be logged
  // there and not escape into the test.
  FrameDriver::Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "routine failed"));
  EXPECT_EQ(RoutineScheduler::runningCount(), 0u);
}

}  // namespace
}  // namespace engine::core::testing
