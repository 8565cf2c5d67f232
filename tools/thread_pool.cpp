/*
 * Runs jobs on worker threads fed from one queue. Submit clears a job's ready flag and queues it,
 * a worker runs it and sets the flag, and Wait sleeps until then. The mutex guards the queue and
 * the stop flag.
 */
#include "thread_pool.h"

namespace mvmap {

namespace {

const std::size_t kWorkerStack = 256 << 10; // a block is mapped in little stack

} // namespace

bool StartThread(pthread_t *t, void *(*main)(void *), void *arg, std::size_t stackBytes) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackBytes)
        pthread_attr_setstacksize(&attr, stackBytes);
    const bool started = pthread_create(t, &attr, main, arg) == 0;
    pthread_attr_destroy(&attr);
    return started;
}

Pool::Pool(unsigned threads, Work work, const void *context) : work_(work), context_(context) {
    // A request for one thread starts no worker, so Submit runs the jobs itself.
    for (unsigned k = 0; threads > 1 && k < threads; ++k) {
        pthread_t t;
        if (!StartThread(&t, &Pool::Main, this, kWorkerStack))
            break;
        threads_.push_back(t);
    }
}

Pool::~Pool() {
    {
        Lock l(m_);
        stop_ = true;
    }
    queued_.NotifyAll();
    for (pthread_t t : threads_)
        pthread_join(t, nullptr);
}

void Pool::Submit(Job *j) {
    j->ready = false;
    if (threads_.empty()) {
        work_(j, context_);
        j->ready = true;
        return;
    }
    {
        Lock l(m_);
        queue_.push_back(j);
    }
    queued_.NotifyOne();
}

void Pool::Wait(Job *j) {
    Lock l(m_);
    done_.Wait(l, [j] { return j->ready; });
}

void *Pool::Main(void *self) {
    static_cast<Pool *>(self)->Run();
    return nullptr;
}

void Pool::Run() {
    Lock l(m_);
    while (true) {
        queued_.Wait(l, [this] { return stop_ || !queue_.empty(); });
        // Reached with an empty queue only after stop_, so jobs still queued are run before the
        // destructor's joins return.
        if (queue_.empty())
            return;
        Job *j = queue_.front();
        queue_.pop_front();
        l.Unlocked([&] { work_(j, context_); });
        // Set with the lock held again, so Wait cannot miss the change between its test and its
        // sleep.
        j->ready = true;
        done_.NotifyAll();
    }
}

} // namespace mvmap
