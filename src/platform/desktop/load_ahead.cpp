/*
 * Runs loading jobs in order on one background thread and hands each result over by key.
 * startAhead() queues a job and starts a thread if none is running; takeAhead() removes the result
 * from the map and waits for it if need be. One mutex guards the queue, the results and the
 * running flag, but it is held neither while a job runs nor while a caller waits.
 */
#include "platform/desktop/load_ahead.h"

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace platform::desktop {
namespace {

// The thread runs while there is work and then ends: a process forked later (a test, the
// server's checker) inherits no thread it would have to wait for.
class Worker {
public:
    ~Worker() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The thread is detached and cannot be joined, so this wait is what keeps the members
        // alive until run() has finished with them.
        idle_.wait(lock, [this] { return !running_; });
    }

    void start(const std::string& key, std::function<std::shared_ptr<void>()> job) {
        std::packaged_task<std::shared_ptr<void>()> task(std::move(job));
        std::lock_guard<std::mutex> lock(mutex_);
        // The future is taken before the task moves into the queue. A second job under the same
        // key replaces the first one's result, though both still run.
        results_[key] = task.get_future().share();
        queue_.push_back(std::move(task));
        // run() clears the flag under this same lock, and only with the queue empty, so a new job
        // is either seen by the running thread or gets a new one.
        if (running_) return;
        running_ = true;
        std::thread([this] { run(); }).detach();
    }

    std::shared_ptr<void> take(const std::string& key) {
        std::shared_future<std::shared_ptr<void>> result;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = results_.find(key);
            if (found == results_.end()) return nullptr;
            result = found->second;
            results_.erase(found);
        }
        // Waited for without the lock, which run() needs to reach the jobs still queued. An
        // exception thrown by the job comes out here.
        return result.get();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) {
            auto task = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
        running_ = false;
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::packaged_task<std::shared_ptr<void>()>> queue_;
    std::map<std::string, std::shared_future<std::shared_ptr<void>>> results_;
    bool running_ = false;
};

// Made at the first job, so it ends (finishing its queue) before the libraries it calls are
// torn down at exit.
Worker& worker() {
    static Worker instance;
    return instance;
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           changed == other.changed;
}

FileStamp stampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005, so changes within one
    // second can still be told apart.
    stamp.changed = static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec);
    return stamp;
}

void startAhead(const std::string& key, std::function<std::shared_ptr<void>()> job) {
    worker().start(key, std::move(job));
}

std::shared_ptr<void> takeAhead(const std::string& key) { return worker().take(key); }

}  // namespace platform::desktop
