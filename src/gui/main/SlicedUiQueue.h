#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class UiThreadGate;

// SlicedUiQueue carries many small pieces of work from workers to the
// user-interface thread without flooding its event loop: the pieces wait here in
// order, and the user-interface thread runs them in slices of about a slice's
// time, going back to its events (painting, input, timers) between slices. It is
// held by shared_ptr, as the gate's posts hold it.
class SlicedUiQueue : public std::enable_shared_from_this<SlicedUiQueue> {
public:
    explicit SlicedUiQueue(std::shared_ptr<UiThreadGate> gate,
                           std::chrono::milliseconds slice = std::chrono::milliseconds(8));

    // Push hands work over from any thread and returns at once; the pieces run in
    // the order pushed, unless the gate is closed by then.
    void Push(std::function<void()> work);

private:
    void PostSlice();
    void RunSlice();

    std::shared_ptr<UiThreadGate> m_gate;
    std::chrono::milliseconds m_slice;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_pending;
    bool m_slicePosted = false; // a slice is on its way, which will run what is pending
};
