// Threads of mivolane-map: pthreads throughout, for the lock and the
// condition variables too. std::thread cannot choose a stack size, and a
// worker needs little: 256 KiB stacks keep -j 256 to a few megabytes of
// address space, where the default would reserve 8 MiB a thread.
#ifndef MIVOLANE_TOOLS_THREAD_POOL_H
#define MIVOLANE_TOOLS_THREAD_POOL_H

#include <cstddef>
#include <deque>
#include <pthread.h>
#include <vector>

namespace mvmap {

class Mutex {
public:
    Mutex() { pthread_mutex_init(&m_, nullptr); }
    ~Mutex() { pthread_mutex_destroy(&m_); }
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

private:
    friend class Lock;
    friend class CondVar;
    pthread_mutex_t m_;
};

// Holds a mutex for its scope.
class Lock {
public:
    explicit Lock(Mutex &m) : m_(m) { pthread_mutex_lock(&m_.m_); }
    ~Lock() { pthread_mutex_unlock(&m_.m_); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    // Runs f with the mutex released, and takes it again.
    template <class F> void Unlocked(F f) {
        pthread_mutex_unlock(&m_.m_);
        f();
        pthread_mutex_lock(&m_.m_);
    }

private:
    friend class CondVar;
    Mutex &m_;
};

class CondVar {
public:
    CondVar() { pthread_cond_init(&c_, nullptr); }
    ~CondVar() { pthread_cond_destroy(&c_); }
    CondVar(const CondVar &) = delete;
    CondVar &operator=(const CondVar &) = delete;

    // Waits, with l held, until done() is true.
    template <class F> void Wait(Lock &l, F done) {
        while (!done())
            pthread_cond_wait(&c_, &l.m_.m_);
    }
    void NotifyOne() { pthread_cond_signal(&c_); }
    void NotifyAll() { pthread_cond_broadcast(&c_); }

private:
    pthread_cond_t c_;
};

// Starts main(arg) on a thread of its own, with a stack of stackBytes (0:
// the default); false if no thread could be started.
bool StartThread(pthread_t *t, void *(*main)(void *), void *arg, std::size_t stackBytes);

// What the pool runs: ready while no worker holds it.
struct Job {
    bool ready = true;
};

// Worker threads taking jobs in the order they are submitted, each run as
// work(job, context). With no threads (or none that could be started) a
// job is run by the caller of Submit.
class Pool {
public:
    using Work = void (*)(Job *job, const void *context);
    Pool(unsigned threads, Work work, const void *context);
    ~Pool();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    std::size_t Threads() const { return threads_.size(); }
    void Submit(Job *j);
    // Until j is ready again.
    void Wait(Job *j);

private:
    static void *Main(void *self);
    void Run();

    const Work work_;
    const void *const context_;
    std::vector<pthread_t> threads_;
    Mutex m_;
    CondVar queued_, done_;
    std::deque<Job *> queue_;
    bool stop_ = false;
};

} // namespace mvmap

#endif
