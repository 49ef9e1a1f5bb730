/*
 * Turns one ScanResult into Prometheus samples in a MetricText. The caller's labels come first on
 * every sample, and per-certificate labels follow them. Validity dates come from every certificate
 * of the chain; the other samples describe the scan as a whole. Each sample with an optional
 * source (protocol version, leaf facts, trust) is added only when that source is set.
 */
#include "report/ProbeMetrics.h"

#include "cert/CertificateSummary.h"
#include "report/ResultRecord.h"
#include "scan/ProbeStatus.h"
#include "tls/TlsNames.h"

#include <set>
#include <string_view>

namespace {

// Returns a copy of labels with more appended after it, so the caller's labels always come first.
MetricLabels With(const MetricLabels& labels, const MetricLabels& more)
{
    MetricLabels all = labels;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// DnsNames joins the DNS names of the subject alternative names with commas.
std::string DnsNames(const std::vector<std::string>& subjectAltNames)
{
    // Only entries starting with "DNS:" count: {"DNS:a.example", "email:x", "DNS:b.example"} gives
    // "a.example,b.example".
    constexpr std::string_view Prefix = "DNS:";
    std::string names;
    for (const std::string& name : subjectAltNames) {
        if (!name.starts_with(Prefix))
            continue;
        if (!names.empty())
            names += ',';
        names.append(name, Prefix.size());
    }
    return names;
}

// AddCertificateDates adds the validity dates of each certificate of the
// chain, once per distinct set of labels: a server that sends a certificate
// twice must not make two series of one name and labels.
void AddCertificateDates(MetricText& text, const CertificateChain& chain, const MetricLabels& labels)
{
    std::set<MetricLabels> seen;
    for (const CertificateBytes& der : chain) {
        const std::optional<CertificateSummary> summary = SummarizeCertificate(der);
        // Both parses must succeed; a certificate that either one rejects gets no date samples.
        const std::optional<CertificateFacts> facts = DescribeCertificate(der.data(), der.size(), 0);
        if (!summary || !facts)
            continue;
        // A missing subject or issuer becomes an empty label value rather than dropping the label,
        // so every series has the same label names.
        const MetricLabels certificate = With(labels, {{"cn", summary->subject.value_or("")},
                                                       {"dnsnames", DnsNames(summary->subjectAltNames)},
                                                       {"issuer_cn", summary->issuer.value_or("")},
                                                       {"serial_no", summary->serial}});
        // std::set compares the whole label list, so only an exact repeat of the labels is
        // skipped.
        if (!seen.insert(certificate).second)
            continue;
        text.Add("ssl_cert_not_after", "The certificate's last moment of validity, in Unix seconds.",
                 MetricType::Gauge, certificate, static_cast<double>(facts->notAfter));
        text.Add("ssl_cert_not_before", "The certificate's first moment of validity, in Unix seconds.",
                 MetricType::Gauge, certificate, static_cast<double>(facts->notBefore));
    }
}

} // namespace

void AddProbeMetrics(MetricText& text, const ScanResult& result, std::time_t now, const MetricLabels& labels)
{
    // Success needs both a ProbeOk status and certificate bytes; either alone gives 0.
    const bool found = result.status == ProbeOk && !result.certificate.empty();
    text.Add("ssl_probe_success", "Whether the probe read a certificate (1) or not (0).", MetricType::Gauge, labels,
             found ? 1 : 0);
    // Without a chain the leaf alone is used, so a scan that read only the leaf still reports its
    // dates.
    AddCertificateDates(text, result.chain.empty() ? CertificateChain{result.certificate} : result.chain, labels);
    if (result.protocolVersion) {
        text.Add("ssl_tls_version_info", "The protocol version the server chose.", MetricType::Gauge,
                 With(labels, {{"version", ProtocolVersionName(*result.protocolVersion)}}), 1);
    }
    // The status value is written as a number; 0 is ProbeOk per the help text.
    text.Add("vantorel_status_code", "The scan's status code: 0 when a certificate was read, else the failure's.",
             MetricType::Gauge, labels, result.status);
    // Days left are counted from the caller's now, not from when the scan ran.
    if (result.facts) {
        text.Add("vantorel_days_left", "Whole days until the leaf certificate expires; negative once it has.",
                 MetricType::Gauge, labels, static_cast<double>(DaysLeft(result.facts->notAfter, now)));
    }
    if (result.trust) {
        text.Add("vantorel_trusted", "Whether the chain verifies against the trusted roots (1) or not (0).",
                 MetricType::Gauge, labels, result.trust->trusted ? 1 : 0);
        text.Add("vantorel_name_match", "Whether the leaf certificate names the target (1) or not (0).",
                 MetricType::Gauge, labels, result.trust->nameMatch ? 1 : 0);
    }
    // The count of elapsed is divided by 1000, so it is taken as milliseconds: 1500 becomes 1.5.
    text.Add("vantorel_probe_duration_seconds", "How long the scan took, in seconds.", MetricType::Gauge, labels,
             static_cast<double>(result.elapsed.count()) / 1000.0);
}
