#pragma once

#include <thread>
#include <utility>

// RunOnFreshThread runs body on a new thread, whose random sequence starts at
// state 1, and waits for it; the shading noise of body is thus reproducible.
template <typename Body>
void RunOnFreshThread(Body&& body)
{
    std::thread thread(std::forward<Body>(body));
    thread.join();
}
