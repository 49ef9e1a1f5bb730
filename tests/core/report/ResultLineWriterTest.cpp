/*
 * Checks the line writers that MakeResultLineWriter returns for tsv, jsonl and csv: which fields
 * each writes for a ScanResult, in what order, and that hostile names and certificate text never
 * split a line or a record. Each writer gets Begin once on a stream and then one Write per result,
 * with the given target and the fixed clock Now; Written wraps that sequence. CertificateResult
 * and RefusedResult build a scan with and without a certificate. ReadCsv is a strict RFC 4180
 * reader that fails the test on anything else, and JsonLine checks that a record is one line
 * before parsing it.
 */
#include "report/ResultLineWriter.h"

#include "scan/Preamble.h"
#include "scan/ProbeStatus.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "util/Utf8Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <openssl/obj_mac.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// The fixed clock passed to every Write; days_left and validity are counted from it.
const std::time_t Now = UtcTime(2025, 6, 1, 12);

// The SHA-256 of the three bytes "abc".
constexpr const char* AbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The 27 column names, in the order the csv header lists them and the json writer emits its keys;
// the csv tests find columns by their position here.
const std::vector<std::string> FieldNames = {
    "target",      "address",    "port",      "server_name", "subject",  "issue_date",
    "expiry_date", "status",     "status_code", "not_before", "not_after", "days_left",
    "protocol",    "probe",      "sha256",    "elapsed_ms",  "issuer",   "serial",
    "sans",        "key",        "signature_algorithm", "sha1", "chain",    "trusted",
    "trust_error", "name_match", "starttls"};

// The SHA-1 of "abc".
constexpr const char* AbcSha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";

// CertificateResult is a scan of 127.0.0.1:8443 by the modern probe over TLS 1.3
// that read a certificate valid between notBefore and notAfter.
ScanResult CertificateResult(std::time_t notBefore, std::time_t notAfter, CertificateValidity validity)
{
    ScanResult result;
    result.target = LoopbackTarget(8443);
    result.target.serverName = "host.test";
    result.addressText = "127.0.0.1";
    result.status = ProbeOk;
    result.statusText = ValidityStatusText(validity);
    // Three bytes that are no certificate: the hashes over them are known, while decoded fields
    // such as issuer and serial come out null.
    result.certificate = {'a', 'b', 'c'};
    CertificateFacts facts;
    facts.subject = "host.test";
    facts.issueDate = "01/15/2024";
    facts.expiryDate = "12/15/2026";
    facts.notBefore = notBefore;
    facts.notAfter = notAfter;
    facts.validity = validity;
    result.facts = facts;
    result.probe = ProbeKind::Modern;
    // Written as "TLS 1.3" in the protocol field.
    result.protocolVersion = 0x0304;
    result.cipherSuite = 0x1301;
    result.elapsed = 123ms;
    return result;
}

ScanResult ValidResult()
{
    // Valid from and to 08:00 UTC on the issue and expiry dates set in the facts, so the dates and
    // the timestamps agree.
    return CertificateResult(UtcTime(2024, 1, 15, 8), UtcTime(2026, 12, 15, 8), CertificateValidity::Valid);
}

// RefusedResult is a scan that read no certificate.
ScanResult RefusedResult()
{
    // No certificate, facts, probe or protocol, so those fields are empty or null.
    ScanResult result;
    result.target = LoopbackTarget(9);
    result.addressText = "127.0.0.1";
    result.status = ProbeConnectFailed;
    result.statusText = ProbeStatusText(ProbeConnectFailed);
    result.elapsed = 4ms;
    return result;
}

std::string Written(LineFormat format, const std::vector<std::pair<std::string, ScanResult>>& rows)
{
    std::ostringstream out;
    // Each format's writer is used the same way: Begin once, then one Write per row with the fixed
    // clock, all into one stream.
    const std::unique_ptr<ResultLineWriter> writer = MakeResultLineWriter(format);
    writer->Begin(out);
    for (const auto& [given, result] : rows)
        writer->Write(given, result, Now, out);
    return out.str();
}

nlohmann::json JsonLine(const std::string& given, const ScanResult& result)
{
    const std::string text = Written(LineFormat::Jsonl, {{given, result}});
    // Exactly one newline, at the end, so a record never spans lines.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    return nlohmann::json::parse(text);
}

// ReadCsv reads RFC 4180 text: records end in CRLF, a quoted field may hold
// anything, a quote inside it doubled. It fails the test on anything else.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        // A quoted field runs to a lone quote, and a doubled quote inside adds one quote, so
        // "a""b" reads as a"b.
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            // An unquoted field stops at a comma, CR, LF or quote; a stray quote, or an LF without
            // its CR, then fails below.
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' && text[i] != '"')
                field += text[i++];
        }
        record.push_back(std::move(field));
        field.clear();
        // Each field must be followed by a comma or a CRLF; anything else, such as text after a
        // closing quote, fails the test.
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            i += 2;
            records.push_back(std::move(record));
            record.clear();
        } else {
            ADD_FAILURE() << "unexpected byte at " << i;
            return records;
        }
    }
    // The text ends right after a CRLF only if the last record was pushed; leftover fields, as
    // after a trailing comma, mean the last line was not ended.
    EXPECT_TRUE(record.empty()) << "the last record lacks its CRLF";
    return records;
}

// HostileResult is a valid result whose typed target, server name and subject are all text.
ScanResult HostileResult(const std::string& text)
{
    // Puts the same text into the target's server name and the certificate subject; the tests also
    // pass it as the given target.
    ScanResult result = ValidResult();
    result.facts->subject = text;
    result.target.serverName = text;
    return result;
}

struct HostileName {
    const char* label;
    std::string text;
};

// Each name tests a different rule: quotes and commas for csv quoting, line breaks and controls
// for one-line records, invalid UTF-8 for replacement, and plain UTF-8 that must come back
// unchanged.
const std::vector<HostileName> HostileNames = {
    {"quotes", "say \"hi\" and 'bye'"},
    {"commas", "a,b,,c"},
    {"line breaks", "one\ntwo\r\nthree\r"},
    {"control characters", std::string("tab\there\x01\x1f\x7f") + std::string(1, '\0') + "end"},
    {"invalid UTF-8", "bad \xff\xfe \xc3( end \xe2\x82"},
    {"plain UTF-8", "Zürich Prüfstelle €"},
};

} // namespace

TEST(LineFormatNamed, KnowsTheThreeFormats)
{
    EXPECT_EQ(LineFormatNamed("tsv"), LineFormat::Tsv);
    EXPECT_EQ(LineFormatNamed("jsonl"), LineFormat::Jsonl);
    EXPECT_EQ(LineFormatNamed("csv"), LineFormat::Csv);
    // Names match exactly, so case, extra spaces and unknown names give no format.
    for (const char* name : {"", "TSV", "json", "csv ", "xml"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LineFormatNamed(name).has_value());
    }
}

// The tsv lines are the six cells of the results list; control characters a
// certificate brings become spaces, so a line stays one line of six fields.
TEST(TsvLineWriter, WritesTheSixCellsOfTheRow)
{
    ScanResult hostile = ValidResult();
    hostile.facts->subject = "a\tb\nc\x7f" "d";
    // There is no header line; the refused row leaves the subject and both dates empty and carries
    // the probe status text.
    EXPECT_EQ(Written(LineFormat::Tsv, {{"given", ValidResult()}, {"given", hostile}, {"x", RefusedResult()}}),
              std::string("127.0.0.1\t8443\thost.test\t01/15/2024\t12/15/2026\tThis SSL certificate is VALID\n"
              "127.0.0.1\t8443\ta b c d\t01/15/2024\t12/15/2026\tThis SSL certificate is VALID\n"
              "127.0.0.1\t9\t\t\t\t") + ProbeStatusText(ProbeConnectFailed) + "\n");
}

TEST(JsonLineWriter, WritesEveryFieldInOrder)
{
    // ordered_json keeps key order, so the comparison checks order as well as values.
    const nlohmann::ordered_json line =
        nlohmann::ordered_json::parse(Written(LineFormat::Jsonl, {{"host.test", ValidResult()}}));
    // days_left is 561 because Now to not_after is 561 days and 20 hours, rounded down. Fields the
    // three bytes cannot supply are null, while sha256 and sha1 hash the raw bytes.
    const nlohmann::ordered_json expected = {
        {"target", "host.test"},
        {"address", "127.0.0.1"},
        {"port", 8443},
        {"server_name", "host.test"},
        {"subject", "host.test"},
        {"issue_date", "01/15/2024"},
        {"expiry_date", "12/15/2026"},
        {"status", "This SSL certificate is VALID"},
        {"status_code", ProbeOk},
        {"not_before", "2024-01-15T08:00:00Z"},
        {"not_after", "2026-12-15T08:00:00Z"},
        {"days_left", 561},
        {"protocol", "TLS 1.3"},
        {"probe", "modern"},
        {"sha256", AbcSha256},
        {"elapsed_ms", 123},
        {"issuer", nullptr},
        {"serial", nullptr},
        {"sans", nullptr},
        {"key", nullptr},
        {"signature_algorithm", nullptr},
        {"sha1", AbcSha1},
        {"chain", nullptr},
        {"trusted", nullptr},
        {"trust_error", nullptr},
        {"name_match", nullptr},
        {"starttls", nullptr},
    };
    EXPECT_EQ(line, expected) << line.dump();
}

// A scan that read nothing has null for every value it lacks.
TEST(JsonLineWriter, AFailedScanHasNullsWhereItKnowsNothing)
{
    // Even with nothing read, the given target, the port, the status and the elapsed time are
    // known.
    const nlohmann::json line = JsonLine("127.0.0.1:9", RefusedResult());
    EXPECT_EQ(line["target"], "127.0.0.1:9");
    EXPECT_EQ(line["port"], 9);
    EXPECT_EQ(line["status"], ProbeStatusText(ProbeConnectFailed));
    EXPECT_EQ(line["status_code"], ProbeConnectFailed);
    EXPECT_EQ(line["elapsed_ms"], 4);
    for (const char* name : {"server_name", "subject", "issue_date", "expiry_date", "not_before", "not_after",
                             "days_left", "protocol", "probe", "sha256", "issuer", "serial", "sans", "key",
                             "signature_algorithm", "sha1", "chain", "trusted", "trust_error", "name_match",
                             "starttls"}) {
        SCOPED_TRACE(name);
        // at() throws on a missing key, so a field left out fails the test instead of passing as
        // null.
        EXPECT_TRUE(line.at(name).is_null());
    }
}

// days_left counts whole days to not_after rounded down, so it is negative
// from the first second past expiry; a certificate that begins in the future
// has its own status.
// A row names the STARTTLS protocol its scan spoke, whether or not the switch to TLS worked.
TEST(ResultLineWriter, NamesTheStartTlsProtocol)
{
    // The scan failed at the STARTTLS step, yet the protocol it asked for is still reported.
    ScanResult refused = RefusedResult();
    refused.status = ProbeStartTlsRefused;
    refused.statusText = ProbeStatusText(ProbeStartTlsRefused);
    refused.starttls = PreambleNamed("smtp");
    const nlohmann::json line = JsonLine("smtp://127.0.0.1:9", refused);
    EXPECT_EQ(line["starttls"], "smtp");
    EXPECT_EQ(line["status"], "Server refused STARTTLS");
    EXPECT_EQ(line["status_code"], ProbeStartTlsRefused);
    // The header plus one record; starttls is the last column, as in FieldNames.
    const std::vector<std::vector<std::string>> records = ReadCsv(Written(LineFormat::Csv, {{"x", refused}}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].back(), "smtp");
}

TEST(JsonLineWriter, DaysLeftAndStatusFollowTheValidityPeriod)
{
    struct Case {
        const char* name;
        std::time_t notBefore;
        std::time_t notAfter;
        CertificateValidity validity;
        int64_t daysLeft;
        const char* status;
    };
    // Rounded down to whole days: a day and a half gives 1, exactly Now gives 0, one second past
    // gives −1 and ten days past gives −10. The not-yet-valid case still counts to its expiry,
    // giving 30.
    const Case cases[] = {
        {"expires in a day and a half", Now - 86400, Now + 86400 + 43200, CertificateValidity::Valid, 1,
         "This SSL certificate is VALID"},
        {"expires this very second", Now - 86400, Now, CertificateValidity::Valid, 0, "This SSL certificate is VALID"},
        {"expired a second ago", Now - 86400, Now - 1, CertificateValidity::Expired, -1,
         "This SSL certificate is EXPIRED"},
        {"expired ten days ago", Now - 86400 * 20, Now - 86400 * 10, CertificateValidity::Expired, -10,
         "This SSL certificate is EXPIRED"},
        {"begins tomorrow", Now + 86400, Now + 86400 * 30, CertificateValidity::NotYetValid, 30,
         "This SSL certificate is NOT YET VALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json line = JsonLine("host.test", CertificateResult(c.notBefore, c.notAfter, c.validity));
        EXPECT_EQ(line["days_left"], c.daysLeft);
        EXPECT_EQ(line["status"], c.status);
    }
    const nlohmann::json future = JsonLine("host.test", CertificateResult(UtcTime(2025, 6, 2), UtcTime(2026, 1, 1),
                                                                          CertificateValidity::NotYetValid));
    // not_before is written in UTC with a Z suffix, even when it lies after Now.
    EXPECT_EQ(future["not_before"], "2025-06-02T00:00:00Z");
}

// Names from the command line and from certificates come back as they were,
// with bytes that are no UTF-8 replaced, and each record stays one line.
TEST(JsonLineWriter, HostileNamesParseBack)
{
    for (const HostileName& name : HostileNames) {
        SCOPED_TRACE(name.label);
        const nlohmann::json line = JsonLine(name.text, HostileResult(name.text));
        // Every field that holds the name must equal ValidUtf8 of it, the text with the bytes that
        // are no UTF-8 replaced.
        const std::string expected = ValidUtf8(name.text);
        EXPECT_EQ(line["target"], expected);
        EXPECT_EQ(line["server_name"], expected);
        EXPECT_EQ(line["subject"], expected);
    }
}

TEST(CsvLineWriter, HeaderThenOneRecordPerResult)
{
    const std::string text = Written(LineFormat::Csv, {{"host.test", ValidResult()}, {"127.0.0.1:9", RefusedResult()}});
    const std::vector<std::vector<std::string>> records = ReadCsv(text);
    // A header record from Begin, then one record per Write.
    ASSERT_EQ(records.size(), 3u) << text;
    EXPECT_EQ(records[0], FieldNames);
    // Null json fields become empty cells, and numbers such as port, status code and days_left
    // become decimal text.
    EXPECT_EQ(records[1], (std::vector<std::string>{"host.test", "127.0.0.1", "8443", "host.test", "host.test",
                                                    "01/15/2024", "12/15/2026", "This SSL certificate is VALID",
                                                    std::to_string(ProbeOk), "2024-01-15T08:00:00Z",
                                                    "2026-12-15T08:00:00Z", "561", "TLS 1.3", "modern", AbcSha256,
                                                    "123", "", "", "", "", "", AbcSha1, "", "", "", "", ""}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"127.0.0.1:9", "127.0.0.1", "9", "", "", "", "",
                                                    ProbeStatusText(ProbeConnectFailed),
                                                    std::to_string(ProbeConnectFailed), "", "", "", "", "", "", "4",
                                                    "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST(CsvLineWriter, HostileNamesParseBack)
{
    for (const HostileName& name : HostileNames) {
        SCOPED_TRACE(name.label);
        const std::vector<std::vector<std::string>> records =
            ReadCsv(Written(LineFormat::Csv, {{name.text, HostileResult(name.text)}}));
        ASSERT_EQ(records.size(), 2u);
        // A field count equal to the header's shows that no comma or line break in the name split
        // the record.
        ASSERT_EQ(records[1].size(), FieldNames.size());
        const std::string expected = ValidUtf8(name.text);
        // Columns 0, 3 and 4 are target, server_name and subject in FieldNames.
        EXPECT_EQ(records[1][0], expected);
        EXPECT_EQ(records[1][3], expected);
        EXPECT_EQ(records[1][4], expected);
    }
}

// A certificate that decodes brings its facts, the chain one object per
// certificate, and the trust check its verdict; csv joins the names and counts the chain.
TEST(ResultLineWriter, CarriesTheLeafChainAndTrust)
{
    CertificateRequest request;
    request.subject = {{"CN", "leaf.test"}};
    request.notBefore = UtcTime(2024, 1, 15, 8);
    request.notAfter = UtcTime(2026, 12, 15, 8);
    request.key = KeyKind::EcP256;
    request.serial = 0x1A2B;
    // Gives the leaf a DNS and an IP alternative name, which are read back in the order given.
    request.extensions = {{NID_subject_alt_name, "DNS:leaf.test,IP:127.0.0.1"}};
    const std::vector<uint8_t> leaf = TestCertificate::Make(request).Der();
    const std::vector<uint8_t> other = EcLeafDer("other.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4));
    ScanResult result = ValidResult();
    result.certificate = leaf;
    // The leaf, three bytes that decode to nothing, and an unrelated certificate; entries are
    // listed in the order given even when they form no chain.
    result.chain = {leaf, {1, 2, 3}, other};
    // Not trusted, with its error text, while the name matches.
    result.trust = CertificateTrust{false, "self-signed certificate", true, "leaf.test"};

    const nlohmann::json line = JsonLine("leaf.test", result);
    EXPECT_EQ(line["issuer"], "leaf.test");
    // The serial 0x1A2B is written as upper-case hex with no prefix.
    EXPECT_EQ(line["serial"], "1A2B");
    // IP entries are named "IP Address" in the output.
    EXPECT_EQ(line["sans"], (std::vector<std::string>{"DNS:leaf.test", "IP Address:127.0.0.1"}));
    EXPECT_EQ(line["key"], "EC P-256");
    EXPECT_EQ(line["signature_algorithm"], "ecdsa-with-SHA256");
    EXPECT_EQ(line["sha1"].get<std::string>().size(), 40u);
    EXPECT_EQ(line["trusted"], false);
    EXPECT_EQ(line["trust_error"], "self-signed certificate");
    EXPECT_EQ(line["name_match"], true);
    ASSERT_EQ(line["chain"].size(), 3u);
    // The first chain entry is the leaf itself, so its sha256 equals the top-level one.
    EXPECT_EQ(line["chain"][0], (nlohmann::json{{"subject", "leaf.test"}, {"issuer", "leaf.test"},
                                                {"not_after", "2026-12-15T08:00:00Z"}, {"sha256", line["sha256"]}}));
    // An entry that does not decode keeps its place, with an empty string in every field.
    EXPECT_EQ(line["chain"][1], (nlohmann::json{{"subject", ""}, {"issuer", ""}, {"not_after", ""}, {"sha256", ""}}));
    EXPECT_EQ(line["chain"][2]["subject"], "other.test");
    EXPECT_EQ(line["chain"][2]["not_after"], "2099-03-04T00:00:00Z");

    const std::vector<std::vector<std::string>> records = ReadCsv(Written(LineFormat::Csv, {{"leaf.test", result}}));
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].size(), FieldNames.size());
    // Finds a column by name, so these checks do not rely on column positions.
    const auto cell = [&](const std::string& name) {
        return records[1][std::find(FieldNames.begin(), FieldNames.end(), name) - FieldNames.begin()];
    };
    // csv joins list values with "; ", writes the chain as its length, and writes booleans as true
    // or false.
    EXPECT_EQ(cell("sans"), "DNS:leaf.test; IP Address:127.0.0.1");
    EXPECT_EQ(cell("chain"), "3");
    EXPECT_EQ(cell("trusted"), "false");
    EXPECT_EQ(cell("name_match"), "true");
}
