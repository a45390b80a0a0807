#include "core/tasks/task_list.h"

namespace trellion {
namespace {

TaskRecord* head = nullptr;
// The task whose callback is executing; cleared when that task is unlinked
// or a nested pass runs, which tells the outer caller not to unlink it again.
TaskRecord* runningTask = nullptr;
// The task the current pass will look at next; moved on when it is unlinked.
TaskRecord* passCursor = nullptr;

TimeValue deadlineFromDelay(std::int32_t delayMs) {
    return delayMs == 0 ? 0 : deadlineAfter(delayMs);
}

void pushAtHead(TaskRecord* task) {
    task->next = head;
    head = task;
}

// A queued task added again would close a loop in the list; take it out first.
void prepareForAdding(TaskRecord* task, TaskCallback callback) {
    if (task->active != 0) {
        unlinkTask(task);
    }
    task->callback = callback;
    task->active = 1;
}

}  // namespace

TaskRecord::TaskRecord(const TaskRecord& other) noexcept
    : callback(other.callback), group(other.group), interval(other.interval), deadline(other.deadline) {}

TaskRecord& TaskRecord::operator=(const TaskRecord& other) noexcept {
    if (this != &other) {
        if (active != 0) {
            unlinkTask(this);
        }
        callback = other.callback;
        group = other.group;
        interval = other.interval;
        deadline = other.deadline;
    }
    return *this;
}

TaskRecord::~TaskRecord() {
    if (active != 0) {
        unlinkTask(this);
    }
}

void addTimedTask(TaskRecord* task, TaskCallback callback, std::int32_t delayMs,
                  std::int32_t intervalMs) {
    prepareForAdding(task, callback);
    task->group = 0;
    task->interval = intervalMs;
    task->deadline = deadlineFromDelay(delayMs);
    pushAtHead(task);
}

void addIdleTask(TaskRecord* task, TaskCallback callback, std::int32_t group) {
    prepareForAdding(task, callback);
    task->group = group;
    task->interval = 0;
    task->deadline = 0;
    if (group == 0) {
        pushAtHead(task);
        return;
    }
    TaskRecord** link = &head;
    while (*link != nullptr && ((*link)->group == 0 || (*link)->group > group)) {
        link = &(*link)->next;
    }
    task->next = *link;
    *link = task;
}

void setTaskTiming(TaskRecord* task, std::int32_t delayMs, std::int32_t intervalMs) {
    task->interval = intervalMs;
    task->deadline = deadlineFromDelay(delayMs);
}

void unlinkTask(TaskRecord* task) {
    task->active = 0;
    if (runningTask == task) {
        runningTask = nullptr;
    }
    if (passCursor == task) {
        passCursor = task->next;
    }
    for (TaskRecord** link = &head; *link != nullptr; link = &(*link)->next) {
        if (*link == task) {
            *link = task->next;
            break;
        }
    }
    task->next = nullptr;
}

std::int32_t runDueTasks() {
    std::int32_t servedGroup = 0;
    passCursor = head;
    while (TaskRecord* task = passCursor) {
        passCursor = task->next;
        if (task->active != 0 && task->group != servedGroup) {
            if (servedGroup != 0) {
                passCursor = nullptr;
                break;
            }
            servedGroup = task->group;
        }
        if (task->active == 0) {
            continue;
        }
        if (task->group == 0) {
            if (!deadlinePassed(task->deadline)) {
                continue;
            }
            // Counting from this run, so a late pass delays the next runs
            // rather than causing extra ones.
            task->deadline = task->interval != 0 ? deadlineAfter(task->interval) : 0;
        }
        runningTask = task;
        const std::int32_t keep = task->callback(task, 0);
        if (keep == 0 && runningTask == task && task->active != 0) {
            unlinkTask(task);
        }
        runningTask = nullptr;
    }
    return head != nullptr ? 1 : 0;
}

void runTaskNow(TaskRecord* task) {
    runningTask = task;
    while (task->callback(task, 1) != 0 && task->active != 0) {
    }
    if (runningTask == task && task->active != 0) {
        unlinkTask(task);
    }
    runningTask = nullptr;
}

std::int32_t nextTaskDueTime(TimeValue* earliest) {
    if (head == nullptr || head->group != 0) {
        return 0;
    }
    TimeValue soonest = head->deadline;
    for (const TaskRecord* task = head->next; task != nullptr && task->group == 0;
         task = task->next) {
        if (task->deadline < soonest) {
            soonest = task->deadline;
        }
    }
    if (earliest != nullptr) {
        *earliest = soonest;
    }
    return 1;
}

bool idleTaskWaiting() {
    const TaskRecord* task = head;
    while (task != nullptr && task->group == 0) task = task->next;
    return task != nullptr;
}

void resetTaskList() {
    // Every linked record belongs to a live owner; each learns it is out.
    while (TaskRecord* task = head) {
        head = task->next;
        task->next = nullptr;
        task->active = 0;
    }
    runningTask = nullptr;
    passCursor = nullptr;
}

}  // namespace trellion
