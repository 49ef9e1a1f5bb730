/*
 * Reads one /probe request into a ProbeQuery, starting from the command's options and target
 * defaults and only narrowing them. A bad timeout= or starttls= value ends the read with a
 * message, while an unreadable scrape time-out header is ignored. The target text is read last,
 * with the adjusted defaults, and must come to exactly one address.
 */
#include "ProbeQuery.h"

#include "scan/StartTlsChoice.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr std::chrono::milliseconds LargestMargin{500};
constexpr std::chrono::milliseconds LeastBudget{100};

// ReadMilliseconds reads a whole number of milliseconds from 1 to an hour.
std::optional<std::chrono::milliseconds> ReadMilliseconds(const std::string& text)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use the whole text, so a trailing unit, as in 250ms, or a leading blank
    // makes the value refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 3600 * 1000)
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

// ReadSeconds reads the scrape time-out header, a positive decimal number.
std::optional<double> ReadSeconds(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

std::chrono::milliseconds ScrapeBudget(double scrapeTimeoutSeconds)
{
    // The cap at an hour keeps a huge header value inside the range of the conversion to long.
    // Example: 10 s gives 10000 ms, a margin of min(500, 1000) = 500 and a budget of 9500 ms; 0.05
    // s gives 50 − 5 = 45 ms, which is raised to LeastBudget, 100 ms.
    const auto scrape = std::chrono::milliseconds(static_cast<long>(std::min(scrapeTimeoutSeconds, 3600.0) * 1000));
    const auto margin = std::min(LargestMargin, scrape / 10);
    return std::max(LeastBudget, scrape - margin);
}

std::optional<ProbeQuery> ReadProbeQuery(const HttpRequest& http, const ScanRequest& request, std::string& message)
{
    const std::optional<std::string> given = http.Query("target");
    if (!given || given->empty()) {
        message = "vantorel-scan: no target given";
        return std::nullopt;
    }
    ProbeQuery query{*given, {}, request.options};
    TargetDefaults defaults = request.defaults;
    if (const std::optional<std::string> sni = http.Query("sni"))
        defaults.serverName = *sni;
    if (const std::optional<std::string> timeout = http.Query("timeout")) {
        const std::optional<std::chrono::milliseconds> asked = ReadMilliseconds(*timeout);
        if (!asked) {
            message = "vantorel-scan: timeout " + *timeout + ": not a number of milliseconds from 1 to 3600000";
            return std::nullopt;
        }
        // timeout= can only shorten --timeout, never lengthen it.
        query.options.timeout = std::min(query.options.timeout, *asked);
    }
    if (const std::optional<std::string> scrape = http.Header("x-prometheus-scrape-timeout-seconds")) {
        // An unreadable header is skipped rather than refused, so the probe keeps its other
        // limits.
        if (const std::optional<double> seconds = ReadSeconds(*scrape))
            query.options.timeout = std::min(query.options.timeout, ScrapeBudget(*seconds));
    }
    if (const std::optional<std::string> starttls = http.Query("starttls")) {
        const std::optional<StartTlsChoice> choice = ReadStartTlsChoice(*starttls);
        if (!choice) {
            message = "vantorel-scan: starttls: unknown protocol " + *starttls;
            return std::nullopt;
        }
        defaults.starttls = *choice;
    }
    std::string refusal;
    const std::optional<TargetBlock> block = ReadTargetText(*given, defaults, refusal);
    if (!block) {
        message = TargetRefusal(*given, refusal);
        return std::nullopt;
    }
    // A block such as A.B.C.D/N or a range reads as more than one address and is refused here.
    if (block->count != 1) {
        message = TargetRefusal(*given, "a probe takes one address, not a block or range");
        return std::nullopt;
    }
    query.target = block->first;
    return query;
}
