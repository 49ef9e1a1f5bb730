#pragma once

#include <functional>
#include <memory>

// UiThreadGate is how worker threads reach the dialog's widgets: each call is
// carried out on the user-interface thread while the worker waits, and is turned
// away once the dialog is gone. Workers hold it by shared_ptr, so it outlives the
// dialog; the user-interface thread never waits for a worker.
class UiThreadGate : public std::enable_shared_from_this<UiThreadGate> {
public:
    // Post hands work to the user-interface thread and returns at once; the work
    // runs there in the order posted, unless the gate is closed by then. The gate
    // must be held by a shared_ptr.
    void Post(std::function<void()> work);
    // Run carries work out on the user-interface thread, waiting for it, and
    // returns whether it ran; it does not run once the gate is closed.
    bool Run(const std::function<void()>& work);
    // Close turns every later call away; called on the user-interface thread
    // before the widgets are destroyed.
    void Close();

private:
    bool RunIfOpen(const std::function<void()>& work);

    // Read and written on the user-interface thread only, so Close cannot race a call.
    bool m_open = true;
};
