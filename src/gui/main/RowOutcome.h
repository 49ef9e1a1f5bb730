#pragma once

#include <QIcon>
#include <QString>

#include <ctime>

struct ScanResult;

// What a finished row tells at a glance, each with an icon of its own shape so
// that it reads without telling colours apart.
enum class RowOutcome {
    Trusted,       // valid now, and trusted with the name matching (or not checked): a round tick
    Doubtful,      // valid now, but not trusted or not naming the host: a triangle
    OutOfDate,     // expired or not yet valid: a diamond
    NoCertificate  // no certificate was read: a square
};

RowOutcome OutcomeOf(const ScanResult& result);
// OutcomeIcon is the outcome's icon, 24 by 24 pixels as the list's rows expect;
// for the user-interface thread only.
QIcon OutcomeIcon(RowOutcome outcome);
// OutcomeToolTip lists what the row does not show: issuer, days left at now,
// trust, name match and protocol, as far as they are known.
QString OutcomeToolTip(const ScanResult& result, std::time_t now);
