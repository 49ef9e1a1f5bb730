/*
 * Checks two row helpers. ConnectionText builds a result's connection summary from its probe kind,
 * protocol version and cipher suite. ScanningRow fills the address and port cells for a target
 * whose scan is still running.
 */
#include "report/ResultRow.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanResult.h"

#include <gtest/gtest.h>

TEST(ResultRow, ConnectionTextTellsVersionSuiteAndProbe)
{
    struct Case {
        const char* label;
        ProbeKind probe;
        std::optional<uint16_t> version;
        std::optional<uint16_t> suite;
        const char* expected;
    };
    // An unknown version and suite leave only the probe's text, while ProbeKind::None gives an
    // empty string even when a version and suite are set.
    const Case cases[] = {
        {"modern, TLS 1.3", ProbeKind::Modern, 0x0304, 0x1301, "TLS 1.3, TLS_AES_128_GCM_SHA256, modern hello"},
        {"classic, TLS 1.0", ProbeKind::Classic, 0x0301, 0x000a, "TLS 1.0, TLS_RSA_WITH_3DES_EDE_CBC_SHA, classic hello"},
        {"version unknown", ProbeKind::Classic, std::nullopt, std::nullopt, "classic hello"},
        {"no certificate read", ProbeKind::None, 0x0303, 0xc02f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScanResult result;
        result.probe = c.probe;
        result.protocolVersion = c.version;
        result.cipherSuite = c.suite;
        EXPECT_EQ(ConnectionText(result), c.expected);
    }
}

TEST(ResultRow, ScanningRowShowsTheAddressTextOfEitherFamily)
{
    const std::pair<IpAddress, const char*> cases[] = {
        {IpAddress::FromIpv4(0xC0000201), "192.0.2.1"},
        {*IpAddress::ReadIpv6Text("2001:db8:0:0:0:0:0:1"), "2001:db8::1"},
    };
    for (const auto& [address, text] : cases) {
        SCOPED_TRACE(text);
        ScanTarget target;
        target.address = address;
        target.port = 8443;
        // The IPv6 case expects the shortened form, not the text it was read from, so the row
        // formats the address itself.
        EXPECT_EQ(ScanningRow(target)[ColumnAddress], text);
        EXPECT_EQ(ScanningRow(target)[ColumnPort], "8443");
    }
}
