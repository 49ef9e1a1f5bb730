/*
 * Collects the reasons a row fails --check in the order trust, name, expiry, and joins them. A row
 * without certificate facts gets only the no-certificate reason, and one without trust results
 * counts its chain as unchecked.
 */
#include "RowCheck.h"

#include "report/ResultRecord.h"

#include <vector>

namespace {

// ExpiryReason counts the days to the leaf's end, or since it.
std::string ExpiryReason(std::time_t notAfter, std::time_t now)
{
    const int64_t days = DaysLeft(notAfter, now);
    // The first ten characters of the ISO time are its date.
    const std::string date = " (" + IsoUtcTime(notAfter).substr(0, 10) + ")";
    if (days < 0)
        return "expired " + std::to_string(-days) + " days ago" + date;
    return "expires in " + std::to_string(days) + " days" + date;
}

} // namespace

std::string CheckFailure(const ScanResult& result, std::time_t now, int warnDays)
{
    if (!result.facts)
        return "no certificate: " + result.statusText;
    std::vector<std::string> reasons;
    if (!result.trust) {
        reasons.push_back("not trusted: the chain was not checked");
    } else {
        if (!result.trust->trusted)
            reasons.push_back("not trusted: " + result.trust->trustError);
        if (!result.trust->nameMatch)
            reasons.push_back("name mismatch: certificate does not name " + result.trust->checkedName);
    }
    // An expired leaf has negative days left, so with warnDays zero or more it always fails, and
    // ExpiryReason then says how long ago.
    if (DaysLeft(result.facts->notAfter, now) < warnDays)
        reasons.push_back(ExpiryReason(result.facts->notAfter, now));
    std::string text;
    for (size_t i = 0; i < reasons.size(); ++i)
        text += (i > 0 ? "; " : "") + reasons[i];
    return text;
}
