#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>

// ProgressLine keeps one self-updating line on a terminal: targets done out of
// those known so far, the rate, how many gave a certificate and how many failed,
// and the time left once the number of targets is known.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Started(uint64_t known, bool allKnown);
    void Finished(bool found);
    // Clear takes the line away so that rows can be printed; it comes back at
    // the next update.
    void Clear();
    // End draws the last figures and ends the line.
    void End();

private:
    void Draw();
    void Tick(std::stop_token stop);

    std::ostream& m_err;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    uint64_t m_known = 0;
    bool m_allKnown = false;
    uint64_t m_found = 0;
    uint64_t m_failed = 0;
    std::jthread m_ticker;
};
