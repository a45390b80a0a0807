/*
 * Checks the list of timed and idle tasks that runDueTasks walks. Tests link LoggedTask records
 * into it, move a ManualClock forward by hand, and compare the letters that one pass appends to
 * log. Timed tasks stand at the front, newest first, followed by idle tasks from the highest group
 * down. A callback's answer decides whether its task stays, and callbacks may also retime, add or
 * unlink tasks or start a nested pass. The list links the records themselves, so a record has to
 * outlive its place in it.
 */
#include "core/tasks/task_list.h"

#include <functional>
#include <string>

#include "support/engine_fixture.h"
#include "support/manual_clock.h"

namespace trellion {
namespace {

// A task that writes its name into the log each time it runs; `body` decides
// its answer (keep by default).
struct LoggedTask : TaskRecord {
    LoggedTask(char taskName, std::string& taskLog) : name(taskName), log(&taskLog) {}
    char name;
    std::string* log;
    std::function<std::int32_t(LoggedTask&, std::int32_t runNow)> body;
};

std::int32_t runLoggedTask(TaskRecord* task, std::int32_t runNow) {
    // The cast is valid because this function is registered with LoggedTask records only.
    auto& logged = static_cast<LoggedTask&>(*task);
    *logged.log += logged.name;
    return logged.body ? logged.body(logged, runNow) : 1;
}

class TaskListTest : public testing::EngineTest {
  protected:
    // One pass; what ran, in order.
    std::string pass() {
        log.clear();
        runDueTasks();
        return log;
    }
    std::string log;
    testing::ManualClock clock;
};

TEST_F(TaskListTest, IdleTasksFollowTimedTasksByGroupNewestFirst) {
    LoggedTask timed('T', log), status('F', log), refreshA('X', log), refreshB('Y', log);
    addTimedTask(&timed, runLoggedTask, 0, 0);
    addIdleTask(&status, runLoggedTask, kStatusPromptTaskGroup);
    addIdleTask(&refreshA, runLoggedTask, kCommandRefreshTaskGroup);
    addIdleTask(&refreshB, runLoggedTask, kCommandRefreshTaskGroup);
    // Group order wins over the order of adding: status was added before both refresh tasks but
    // comes last. Within the refresh group the newer task comes first.
    EXPECT_EQ(timed.next, &refreshB);
    EXPECT_EQ(refreshB.next, &refreshA);
    EXPECT_EQ(refreshA.next, &status);
    EXPECT_EQ(status.next, nullptr);
}

TEST_F(TaskListTest, PassRunsDueTimedTasksAndOnlyTheHighestIdleGroup) {
    LoggedTask timed('T', log), first5('A', log), second5('B', log), scan('C', log);
    addTimedTask(&timed, runLoggedTask, 0, 0);
    addIdleTask(&first5, runLoggedTask, 5);
    addIdleTask(&second5, runLoggedTask, 5);
    addIdleTask(&scan, runLoggedTask, kToolFolderScanTaskGroup);
    // C belongs to a lower group than 5, so it waits as long as any task of group 5 is linked. It
    // gets its turn once both are gone.
    EXPECT_EQ(pass(), "TBA");
    EXPECT_EQ(pass(), "TBA");  // a timed task without interval is due at every pass
    unlinkTask(&first5);
    EXPECT_EQ(pass(), "TB");
    unlinkTask(&second5);
    EXPECT_EQ(pass(), "TC");
}

TEST_F(TaskListTest, TimedTaskRunsAtItsDeadlineAndCountsTheNextFromTheRun) {
    LoggedTask beat('H', log);
    addTimedTask(&beat, runLoggedTask, 50, 33);
    clock.advance(49);
    EXPECT_EQ(pass(), "");
    clock.advance(1);
    EXPECT_EQ(pass(), "H");
    TimeValue due = 0;
    EXPECT_EQ(nextTaskDueTime(&due), 1);
    // The initial delay of 50 is used up by the first run; from then on the interval of 33 counts.
    EXPECT_EQ(due, clock.now() + 33);
    // A late pass runs the task once and pushes the following run back.
    clock.advance(90);
    // Deadlines at 33 and 66 would both have passed after 90, yet the task runs once. The next
    // deadline is counted from this run, so no missed runs are made up.
    EXPECT_EQ(pass(), "H");
    EXPECT_EQ(pass(), "");
    EXPECT_EQ(nextTaskDueTime(&due), 1);
    EXPECT_EQ(due, clock.now() + 33);
}

TEST_F(TaskListTest, CallbackMayRetimeItselfAfterThePassRearmedIt) {
    LoggedTask beat('H', log);
    beat.body = [](LoggedTask& task, std::int32_t) {
        // The pass sets the next deadline from the interval of 33 before it calls the task, so the
        // 120 set here stays in force. In the opposite order the task would already run at 119.
        setTaskTiming(&task, 120, 120);
        return 1;
    };
    addTimedTask(&beat, runLoggedTask, 0, 33);
    EXPECT_EQ(pass(), "H");  // delay 0: due at the next pass
    clock.advance(119);
    EXPECT_EQ(pass(), "");
    clock.advance(1);
    EXPECT_EQ(pass(), "H");
}

TEST_F(TaskListTest, TaskLeavesTheListWhenItAnswersZeroOrUnlinksItself) {
    LoggedTask quits('Q', log), unlinks('U', log), stays('S', log);
    quits.body = [](LoggedTask&, std::int32_t) { return 0; };
    unlinks.body = [](LoggedTask& task, std::int32_t) {
        // The task is already out of the list when it answers 0, so the pass must not take it out
        // a second time or lose its way to the tasks behind it.
        unlinkTask(&task);
        return 0;
    };
    addTimedTask(&stays, runLoggedTask, 0, 0);
    addTimedTask(&unlinks, runLoggedTask, 0, 0);
    addTimedTask(&quits, runLoggedTask, 0, 0);
    EXPECT_EQ(pass(), "QUS");
    EXPECT_EQ(pass(), "S");
    EXPECT_EQ(quits.active, 0);
    EXPECT_EQ(unlinks.active, 0);
    unlinkTask(&stays);
    EXPECT_EQ(runDueTasks(), 0);
}

TEST_F(TaskListTest, UnlinkingTheNextTaskLetsThePassGoOnAfterIt) {
    LoggedTask first('A', log), second('B', log), third('C', log);
    first.body = [&second](LoggedTask&, std::int32_t) {
        // second is the record the pass would visit next. It has to step to third instead of
        // following a link it remembered before the call.
        unlinkTask(&second);
        return 1;
    };
    addTimedTask(&third, runLoggedTask, 0, 0);
    addTimedTask(&second, runLoggedTask, 0, 0);
    addTimedTask(&first, runLoggedTask, 0, 0);
    EXPECT_EQ(pass(), "AC");
    EXPECT_EQ(second.active, 0);
    EXPECT_EQ(first.next, &third);
}

TEST_F(TaskListTest, TimedTaskAddedDuringAPassWaitsForTheNextPass) {
    LoggedTask adder('A', log), added('D', log);
    adder.body = [&added](LoggedTask&, std::int32_t) {
        // The new task goes to the front of the list, which this pass has already left behind, so
        // it first runs in the next pass, ahead of A. The check keeps the second run of A from
        // adding it again.
        if (added.active == 0) {
            addTimedTask(&added, runLoggedTask, 0, 0);
        }
        return 1;
    };
    addTimedTask(&adder, runLoggedTask, 0, 0);
    EXPECT_EQ(pass(), "A");
    EXPECT_EQ(pass(), "DA");
}

TEST_F(TaskListTest, AddingAQueuedTaskAgainKeepsOneEntry) {
    LoggedTask task('A', log);
    addTimedTask(&task, runLoggedTask, 0, 0);
    // Adding again moves the record from the timed part to the idle part instead of linking it
    // twice.
    addIdleTask(&task, runLoggedTask, 5);
    EXPECT_EQ(pass(), "A");
    EXPECT_EQ(task.next, nullptr);
    EXPECT_EQ(nextTaskDueTime(nullptr), 0);  // the list now starts with an idle task
}

TEST_F(TaskListTest, NestedPassLeavesTheOuterPassOnValidRecords) {
    LoggedTask waiter('W', log), idle('I', log);
    bool nested = false;
    waiter.body = [&nested](LoggedTask&, std::int32_t) {
        if (!nested) {
            nested = true;
            runDueTasks();  // a wait inside the engine polls the list again
        }
        return 1;
    };
    idle.body = [](LoggedTask&, std::int32_t) { return 0; };
    addIdleTask(&idle, runLoggedTask, 5);
    addTimedTask(&waiter, runLoggedTask, 0, 0);
    EXPECT_EQ(pass(), "WWI");
    EXPECT_EQ(idle.active, 0);
    EXPECT_EQ(waiter.next, nullptr);
}

TEST_F(TaskListTest, NextDueTimeIsTheEarliestOfTheLeadingTimedTasks) {
    TimeValue due = -1;
    EXPECT_EQ(nextTaskDueTime(&due), 0);
    LoggedTask late('L', log), soon('S', log), idle('I', log);
    addIdleTask(&idle, runLoggedTask, 2);
    EXPECT_EQ(nextTaskDueTime(&due), 0);
    // Without a timed task the output stays untouched, so a caller has to look at the returned 0
    // first.
    EXPECT_EQ(due, -1);
    addTimedTask(&soon, runLoggedTask, 20, 0);
    // late is added last and therefore heads the list with a delay of 50. The expected 20 belongs
    // to the second record, so looking only at the head would give the wrong time.
    addTimedTask(&late, runLoggedTask, 50, 0);
    EXPECT_EQ(nextTaskDueTime(nullptr), 1);
    EXPECT_EQ(nextTaskDueTime(&due), 1);
    EXPECT_EQ(due, clock.now() + 20);
}

TEST_F(TaskListTest, RunTaskNowRunsToCompletionThenUnlinks) {
    LoggedTask playback('P', log), other('O', log);
    std::string modes;
    int stepsLeft = 3;
    playback.body = [&](LoggedTask&, std::int32_t runNow) {
        modes += static_cast<char>('0' + runNow);
        // The counter goes 3, 2, 1, 0, so the task answers 1, 1, 0 and runs three times. Each call
        // gets runNow 1, and the delay of 10,000 is ignored.
        return --stepsLeft > 0 ? 1 : 0;
    };
    addTimedTask(&other, runLoggedTask, 0, 0);
    addTimedTask(&playback, runLoggedTask, 10'000, 0);
    runTaskNow(&playback);
    EXPECT_EQ(log, "PPP");
    EXPECT_EQ(modes, "111");
    EXPECT_EQ(playback.active, 0);
    EXPECT_EQ(pass(), "O");
}

}  // namespace
}  // namespace trellion
