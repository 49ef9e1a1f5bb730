/*
 * Keeps counters that Started and Finished update under m_mutex and draws them as one line on err.
 * The ticker thread redraws every 200 ms under the same mutex, and End stops it and draws a last
 * time before the newline. Clear erases the line with a carriage return and the erase-to-end
 * escape, leaving it blank until the next draw.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr const char* ClearLine = "\r\033[K";

std::string Duration(double seconds)
{
    // Rounds to whole seconds: 89.6 s gives 90, printed as 1m30s; 3725 s gives 1h02m, dropping the
    // seconds.
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ldh%02ldm", whole / 3600, whole / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%ldm%02lds", whole / 60, whole % 60);
    return text;
}

} // namespace

ProgressLine::ProgressLine(std::ostream& err)
    : m_err(err), m_ticker([this](std::stop_token stop) { Tick(stop); })
{
}

ProgressLine::~ProgressLine()
{
    m_ticker.request_stop();
}

void ProgressLine::Started(uint64_t known, bool allKnown)
{
    std::lock_guard lock(m_mutex);
    m_known = known;
    m_allKnown = allKnown;
}

void ProgressLine::Finished(bool found)
{
    std::lock_guard lock(m_mutex);
    ++(found ? m_found : m_failed);
}

void ProgressLine::Clear()
{
    std::lock_guard lock(m_mutex);
    m_err << ClearLine << std::flush;
}

void ProgressLine::End()
{
    // Asking the ticker to stop first makes its wait return, so it leaves without drawing again
    // after the newline.
    m_ticker.request_stop();
    std::lock_guard lock(m_mutex);
    Draw();
    m_err << "\n" << std::flush;
}

// Draw writes the line; the caller holds the mutex.
void ProgressLine::Draw()
{
    const uint64_t done = m_found + m_failed;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    // A trailing + shows that the source may still give more targets.
    std::string line = std::to_string(done) + "/" + std::to_string(m_known) + (m_allKnown ? "" : "+");
    char figures[96];
    std::snprintf(figures, sizeof figures, "  %.0f/s  found %llu  failed %llu", rate,
                  static_cast<unsigned long long>(m_found), static_cast<unsigned long long>(m_failed));
    line += figures;
    if (m_allKnown && rate > 0 && done < m_known)
        line += "  left " + Duration((m_known - done) / rate);
    m_err << ClearLine << line << std::flush;
}

// Tick redraws the line a few times a second, so rate and time left move on
// while every scan in flight waits for a silent host.
void ProgressLine::Tick(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    // The predicate is always false, so the wait returns false both on a stop request and after
    // 200 ms; the stop check below tells the two apart.
    while (!m_wake.wait_for(lock, stop, 200ms, [] { return false; })) {
        if (stop.stop_requested())
            return;
        Draw();
    }
}
