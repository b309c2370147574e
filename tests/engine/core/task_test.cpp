/*
 * Steps coroutine tasks through simulated frames and checks when they resume, what they return and
 * where their exceptions go. A task runs on its own until its first unfinished wait; after that,
 * stepping the frame driver or settling a completion source moves it on. The tests therefore start
 * a task, advance a known amount of time, and only then read its result.
 */
#include "fixture.h"

namespace engine::core::testing {
namespace {

using TaskTest = CoreTest;

Task<int> Immediate(int v) {
  co_return v;
}
Task<int> Delayed(int v, double s) {
  co_await Delay(s);
  co_return v;
}
// Waits before it throws, so the failure arises in a later frame and not in the call that starts
// the task.
Task<void> Failing() {
  co_await Delay(0.05);
  throw std::runtime_error("remote refused");
}

TEST_F(TaskTest, EagerUntilFirstWaitAndFinishedTasksContinueInline) {
  std::vector<std::string> log;
  // The lambda object must outlive the task: a lambda coroutine reaches its captures through it on
  // resuming.
  auto outer = [&]() -> Task<int> {
    log.push_back("begin");
    int a = co_await Immediate(2);  // finished: no frame passes
    log.push_back("inline " + std::to_string(a));
    int b = co_await Delayed(3, 0.1);
    log.push_back("resumed");
    co_return a + b;
  };
  Task<int> t = outer();
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "inline 2"}));
  EXPECT_FALSE(t.IsCompleted());
  // Three frames make 0.06 s, short of the 0.1 s delay; the four below bring the total to 0.14 s.
  FrameDriver::StepFrames(3, 0.02);
  EXPECT_FALSE(t.IsCompleted());
  FrameDriver::StepFrames(4, 0.02);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 5);
}

TEST_F(TaskTest, DelayUsesRealTimeEvenWhenPaused) {
  Time::SetTimeScale(0);
  Task<int> t = Delayed(1, 0.1);
  FrameDriver::StepFrames(7, 0.02);
  EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TaskTest, ExceptionsCrossAwaitAndDetachedFailuresAreLogged) {
  LogCapture log;
  bool caught = false;
  auto catcher = [&]() -> Task<void> {
    try {
      co_await Failing();
    } catch (const std::runtime_error& e) {
      caught = std::string(e.what()) == "remote refused";
    }
  };
  Task<void> c = catcher();
  Failing().Detach("background sync");
  FrameDriver::StepFrames(5, 0.02);
  EXPECT_TRUE(caught);
  EXPECT_TRUE(c.IsCompleted());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "background sync failed"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "remote refused"));
}

TEST_F(TaskTest, CompletionSourceAndWhenAny) {
  TaskCompletionSource<std::string> reply;
  // WhenAny yields the index of the task that finished first: 0 for the reply, 1 for the delay.
  auto waiter = [&]() -> Task<int> { co_return co_await WhenAny(reply.task(), DelayTask(1.0)); };
  Task<int> first = waiter();
  FrameDriver::StepFrames(2);
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_TRUE(reply.TrySetResult("signed"));
  EXPECT_FALSE(reply.TrySetResult("again"));
  // No frame is stepped after TrySetResult, so the waiter has resumed inside that call.
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_EQ(first.Result(), 0);
  EXPECT_EQ(reply.task().Result(), "signed");

  TaskCompletionSource<std::string> never;
  Task<int> timeout = WhenAny(never.task(), DelayTask(0.1));
  EXPECT_TRUE(RunUntilComplete([&] { return timeout.IsCompleted(); }));
  EXPECT_EQ(timeout.Result(), 1);

  TaskCompletionSource<void> failed;
  failed.TrySetException(std::make_exception_ptr(std::runtime_error("cancelled")));
  EXPECT_THROW(failed.task().Result(), std::runtime_error);
}

Task<int> ThrowsWithParameters(std::shared_ptr<int> counter, std::string label) {
  co_await Delay(0.01);
  (*counter)++;
  throw std::invalid_argument(label);
}

TEST_F(TaskTest, FailingTaskReleasesItsParametersOnce) {
  auto counter = std::make_shared<int>(0);
  Task<int> t = ThrowsWithParameters(counter, "bad input");
  // One reference is held here and one by the parameter in the coroutine's frame; the latter must
  // go on failure, even while t still holds the exception.
  EXPECT_EQ(counter.use_count(), 2);
  FrameDriver::StepFrames(2);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_EQ(*counter, 1);
  EXPECT_EQ(counter.use_count(), 1);
  EXPECT_THROW(t.Result(), std::invalid_argument);
}

TEST_F(TaskTest, YieldWaitsOneFrame) {
  int stage = 0;
  auto body = [&]() -> Task<void> {
    co_await Yield{};
    stage = 1;
  };
  Task<void> t = body();
  EXPECT_EQ(stage, 0);
  FrameDriver::Step();
  EXPECT_EQ(stage, 1);
  EXPECT_TRUE(t.IsCompleted());
}

}  // namespace
}  // namespace engine::core::testing
