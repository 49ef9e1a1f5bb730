/*
 * Workers push pieces into a mutex-guarded deque, and m_slicePosted ensures at most one RunSlice
 * is posted through the gate at a time. On the user-interface thread, RunSlice runs pieces until
 * the deque is empty or the slice time is used up, then posts itself again.
 */
#include "main/SlicedUiQueue.h"

#include "main/UiThreadGate.h"

SlicedUiQueue::SlicedUiQueue(std::shared_ptr<UiThreadGate> gate, std::chrono::milliseconds slice)
    : m_gate(std::move(gate)), m_slice(slice)
{
}

void SlicedUiQueue::Push(std::function<void()> work)
{
    bool postSlice = false;
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(work));
        postSlice = !m_slicePosted;
        m_slicePosted = true;
    }
    if (postSlice)
        PostSlice();
}

void SlicedUiQueue::PostSlice()
{
    m_gate->Post([queue = shared_from_this()] { queue->RunSlice(); });
}

void SlicedUiQueue::RunSlice()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pending.empty()) {
                m_slicePosted = false;
                return;
            }
            // The empty check comes first so the flag is cleared. Each piece runs outside the
            // lock, so workers can keep pushing meanwhile.
            if (clock.elapsed() >= m_slice.count())
                break;
            work = std::move(m_pending.front());
            m_pending.pop_front();
        }
        work();
    }
    // More is pending: the next slice comes after the events that wait now.
    PostSlice();
}
