/*
 * Holds the help text and reads the command line into a ScanRequest with CLI11. Options fill
 * request fields or locals; then the locals are converted, the port, report path and
 * serve-or-targets rules are checked, and the trust store is loaded last. Every refusal prints one
 * vantorel-scan message on err and returns nothing. --help returns at once with the rest left
 * unchecked, and the help text documents the same exit statuses that ScanExitStatus defines.
 */
#include "ScanRequest.h"

#include "report/ReportType.h"
#include "scan/HostRules.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <ostream>

const char* const ScanHelpText =
    "Usage: vantorel-scan [OPTION]... TARGET...\n"
    "       vantorel-scan [OPTION]... -i FILE\n"
    "\n"
    "Tells which TLS certificate each target presents and whether it is valid now.\n"
    "Many targets are scanned at once; each gets one row, in the order given.\n"
    "\n"
    "Targets:\n"
    "  HOST                a host name or a dotted IPv4 address (blanks around it are\n"
    "                      ignored), on the port of --port\n"
    "  HOST:PORT           a host on its own port\n"
    "  IPV6, [IPV6]:PORT   an IPv6 address, with brackets when a port follows\n"
    "  A.B.C.D/N           every address of an IPv4 block, N from 16 to 32\n"
    "  A.B.C.D-E           the addresses A.B.C.D to A.B.C.E\n"
    "  SCHEME://TARGET     any of the above as a URL (a /PATH after it is ignored):\n"
    "                      a --starttls protocol (smtp://, imap://, pop3://, ldap://,\n"
    "                      ftp://, xmpp://, postgres://, mysql://, rdp://, ...) gives\n"
    "                      that protocol and its port; https://, smtps://, imaps://,\n"
    "                      pop3s://, ldaps:// and ftps:// give TLS from the start\n"
    "A refused target is told on standard error and the scan goes on.\n"
    "\n"
    "Options:\n"
    "  -i, --input FILE    read targets from FILE, one per line (- is standard\n"
    "                      input); blank lines and lines starting with # are skipped\n"
    "  --port TEXT         the port of targets that name none, read as a decimal\n"
    "                      number; no number or 0 gives 443\n"
    "  --ldaps             use the LDAPS port 636 unless --port is given\n"
    "  --sni NAME          send NAME as the server name to targets given by address\n"
    "  --starttls PROTO    ask for TLS in the plain-text protocol PROTO first: smtp,\n"
    "                      lmtp, imap, pop3, ftp, ldap, xmpp, xmpp-server, postgres,\n"
    "                      mysql, nntp, sieve, irc or rdp; none for TLS from the\n"
    "                      start; auto (default) picks by port (25, 587, 24, 143,\n"
    "                      110, 21, 389, 5222, 5269, 5432, 3306, 119, 4190, 6667,\n"
    "                      3389) and, on other ports, by a plain-text greeting\n"
    "  -j, --jobs N        scans in flight at once (default 64, at most 4096)\n"
    "  --timeout MS        how long one probe may wait for the host (default 5000)\n"
    "  --classic-only      ask with the classic TLS 1.0 hello only; without it, a host\n"
    "                      that refuses that hello is asked as today's clients ask\n"
    "  --format FORMAT     tsv (default: address, port, subject, issue date, expiry\n"
    "                      date and status, separated by tabs), jsonl (one JSON\n"
    "                      object per line), csv (with a header line) or\n"
    "                      prometheus (metrics in the Prometheus text format, all\n"
    "                      written at the end, the target as a label)\n"
    "  --unordered         print each row as soon as its scan ends\n"
    "  --progress          show the progress line even when standard error is no\n"
    "                      terminal\n"
    "  -q, --quiet         never show the progress line\n"
    "  --report FILE       after the scans, write all rows as a report in the format\n"
    "                      that FILE's extension names (.html, .txt or .xml) and\n"
    "                      print its path; FILE.prom gets the prometheus metrics\n"
    "                      instead, whatever --format says, written whole under\n"
    "                      a temporary name and then renamed, for node_exporter's\n"
    "                      text-file collector\n"
    "  --ca-file FILE      verify chains against the CA certificates of the PEM file\n"
    "                      FILE instead of the system's\n"
    "  --ca-path DIR       verify chains against the hashed CA folder DIR (as made by\n"
    "                      openssl rehash) instead of the system's; with --ca-file,\n"
    "                      against both\n"
    "  --check             fail a row whose certificate is not trusted, does not name\n"
    "                      the target (its host name or --sni, else its address),\n"
    "                      or has fewer than --warn-days days left; a row without a\n"
    "                      certificate fails too. Each failing row is told on\n"
    "                      standard error with its reasons\n"
    "  --warn-days N       days a certificate must have left under --check (default 30)\n"
    "  --serve [ADDR:PORT] scan nothing now: answer HTTP requests on ADDR:PORT\n"
    "                      (default 127.0.0.1:9219; [IPV6]:PORT for IPv6, port 0\n"
    "                      for any free one): GET /probe?target=TARGET probes one\n"
    "                      endpoint and answers with its metrics in the Prometheus\n"
    "                      text format (optional sni=, timeout= in milliseconds,\n"
    "                      starttls=), /metrics gives the server's own figures and\n"
    "                      / a page with a form. At most --jobs probes run at once\n"
    "                      and as many wait; more are answered 503. SIGTERM or\n"
    "                      Ctrl+C stops the server\n"
    "  -v, --verbose       under --serve, log one line per request on standard error\n"
    "  -h, --help          show this text\n"
    "  --                  what follows are targets, even when they begin with -\n"
    "\n"
    "jsonl and csv rows carry the leaf's issuer, serial (uppercase hex), subject\n"
    "alternative names (as openssl prints them; joined by \"; \" in csv), key, signature\n"
    "algorithm, SHA-1 and SHA-256 fingerprints (lowercase hex), the chain the server\n"
    "sent (jsonl: subject, issuer, not_after and sha256 of each; csv: their number),\n"
    "whether the chain is trusted, libcrypto's reason when not, whether the\n"
    "leaf names the target, and the STARTTLS protocol spoken (starttls).\n"
    "\n"
    "Ctrl+C stops the scans at once and prints the rows that have ended.\n"
    "\n"
    "Exit status:\n"
    "  0    every target gave a row with the status \"This SSL certificate is VALID\"\n"
    "       (with --check: every row passed the check)\n"
    "  1    some row has another status; with --check: some row failed the check\n"
    "  2    some target or option was refused, or the CA file or folder could not\n"
    "       be read (this wins over 1)\n"
    "  3    the report could not be written (this wins over 1 and 2)\n"
    "  4    --serve could not listen on its address\n"
    "  130  stopped by Ctrl+C or SIGTERM\n";

namespace {

// InputsInOrder lists the targets and files in the order they were given, which
// is the order their rows come out in.
std::vector<TargetInput> InputsInOrder(const CLI::App& app, const CLI::Option* targets, const CLI::Option* files)
{
    std::vector<TargetInput> inputs;
    // parse_order names an option again each time it is met, so taken counts how many of each
    // option's results are used already, and the next appearance picks the next result.
    std::map<const CLI::Option*, size_t> taken;
    for (const CLI::Option* option : app.parse_order()) {
        if (option != targets && option != files)
            continue;
        // taken[option] starts at 0 the first time the map sees an option, so its first appearance
        // gives its first result.
        const std::string& value = option->results().at(taken[option]++);
        // Example: a -i list.txt b gives Text a, File list.txt, Text b.
        inputs.push_back({option == files ? TargetInput::File : TargetInput::Text, value});
    }
    return inputs;
}

// DefaultPort applies the port rule to --port, or takes 443 or 636.
std::optional<int> DefaultPort(const std::optional<std::string>& portText, bool ldaps, std::ostream& err)
{
    // --port wins over --ldaps; without either, the text 443 goes through the same reading.
    const std::optional<int> port = ReadCheckedPortText(portText.value_or(ldaps ? "636" : "443"));
    // The message quotes --port as it was written.
    if (!port)
        err << "vantorel-scan: --port " << *portText << ": " << PortRangeMessage << "\n";
    return port;
}

// LoadTrustStore loads the roots named, else the system's, once for the whole run.
std::shared_ptr<const TrustStore> LoadTrustStore(const std::string& caFile, const std::string& caPath,
                                                 std::ostream& err)
{
    // The preset message covers the system store; FromLocations may replace it with its own.
    std::string message = "cannot load the system's CA certificates";
    // Either --ca-file or --ca-path alone is enough to leave the system's roots out; the other may
    // then be empty.
    std::shared_ptr<const TrustStore> store = caFile.empty() && caPath.empty()
                                                  ? TrustStore::System()
                                                  : TrustStore::FromLocations(caFile, caPath, message);
    if (!store)
        err << "vantorel-scan: " << message << "\n";
    return store;
}

} // namespace

std::string TargetRefusal(const std::string& given, const std::string& message)
{
    // Example: given x and the message bad port give "vantorel-scan: x: bad port".
    return "vantorel-scan: " + given + ": " + message;
}

bool IsMetricsFilePath(const std::string& path)
{
    // The match is case-sensitive: report.PROM is not a metrics file.
    return path.ends_with(".prom");
}

std::optional<ScanRequest> ParseScanArguments(const std::vector<std::string>& arguments, std::ostream& err)
{
    ScanRequest request;
    std::optional<std::string> portText;
    bool ldaps = false;
    bool progress = false;
    bool quiet = false;
    std::string format = "tsv";
    // The timeout starts from the request's default, so leaving out --timeout keeps that default.
    int timeout = static_cast<int>(request.options.timeout.count());
    std::vector<std::string> targetTexts;
    std::vector<std::string> fileNames;
    std::string caFile;
    std::string caPath;
    // auto is the default STARTTLS choice and is read like any value given.
    std::string starttls = "auto";

    CLI::App app;
    // CLI11's own help flag is removed, so -h only sets request.help and the command prints
    // ScanHelpText itself.
    app.set_help_flag();
    app.add_flag("-h,--help", request.help);
    // Without extra arguments, each -i takes one file, and what follows it goes to the targets.
    CLI::Option* files = app.add_option("-i,--input", fileNames)->allow_extra_args(false);
    app.add_option("--port", portText);
    app.add_flag("--ldaps", ldaps);
    // --sni writes straight into the target defaults, so it applies to the targets given by
    // address.
    app.add_option("--sni", request.defaults.serverName);
    // An empty string from the check accepts the value; anything else becomes CLI11's error text.
    app.add_option("--starttls", starttls)->check([](const std::string& text) {
        return ReadStartTlsChoice(text) ? std::string() : "unknown protocol " + text;
    });
    // Values outside 1 to MaxJobs are a parse error.
    app.add_option("-j,--jobs", request.jobs)->check(CLI::Range(1u, MaxJobs));
    // The range runs from one millisecond to an hour, the same range that timeout= accepts.
    app.add_option("--timeout", timeout)->check(CLI::Range(1, 3600 * 1000));
    app.add_flag("--classic-only", request.options.classicOnly);
    app.add_option("--format", format)->check(CLI::IsMember({"tsv", "jsonl", "csv", "prometheus"}));
    app.add_flag("--unordered", request.unordered);
    app.add_flag("--progress", progress);
    app.add_flag("-q,--quiet", quiet);
    // --report is kept as given; its extension is checked after parsing.
    app.add_option("--report", request.reportPath);
    app.add_option("--ca-file", caFile);
    app.add_option("--ca-path", caPath);
    app.add_flag("--check", request.check);
    // Zero is allowed, and then only negative days left fail the expiry check.
    app.add_option("--warn-days", request.warnDays)->check(CLI::Range(0, 100000));
    std::string serveText;
    // expected(0, 1) lets --serve stand alone or take one address; count() below tells whether it
    // was given at all.
    const CLI::Option* serve = app.add_option("--serve", serveText)->expected(0, 1);
    app.add_flag("-v,--verbose", request.verbose);
    // Every value that no option takes lands here as a target text.
    CLI::Option* targets = app.add_option("targets", targetTexts);
    try {
        // CLI11's vector overload of parse reads its arguments from the back, so they are reversed
        // to be read in the order given.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // CLI11's message follows the command's prefix; the caller then adds the --help hint.
        err << "vantorel-scan: " << error.what() << "\n";
        return std::nullopt;
    }
    // --help skips every later check, so it works even without targets.
    if (request.help)
        return request;

    request.inputs = InputsInOrder(app, targets, files);
    // IsMember and the check above have already limited both names, so both lookups give a value.
    request.format = *LineFormatNamed(format);
    request.defaults.starttls = *ReadStartTlsChoice(starttls);
    request.options.timeout = std::chrono::milliseconds(timeout);
    // --quiet wins when both --quiet and --progress are given.
    request.progress = quiet ? ProgressMode::Never : progress ? ProgressMode::Always : ProgressMode::WhenTerminal;
    const std::optional<int> port = DefaultPort(portText, ldaps, err);
    if (!port)
        return std::nullopt;
    request.defaults.port = *port;
    // JSON Lines and CSV are what --format writes to standard output.
    const std::optional<ReportType> reportType =
        request.reportPath ? ReportTypeForPath(*request.reportPath) : std::nullopt;
    // A path whose type is JSON Lines or CSV is refused below, like one of no known type, unless
    // it ends in .prom.
    const bool listReport = reportType && *reportType != ReportType::Jsonl && *reportType != ReportType::Csv;
    if (request.reportPath && !listReport && !IsMetricsFilePath(*request.reportPath)) {
        err << "vantorel-scan: the report file must end in .html, .txt, .xml or .prom\n";
        return std::nullopt;
    }
    if (serve->count() > 0) {
        // A bare --serve takes DefaultServeAddress.
        request.serveAddress = serveText.empty() ? DefaultServeAddress : serveText;
        if (!request.inputs.empty()) {
            err << "vantorel-scan: --serve takes its targets from requests, not from the command line\n";
            return std::nullopt;
        }
    } else if (request.inputs.empty()) {
        // Without --serve, at least one target or -i file is needed.
        err << "vantorel-scan: no target given\n";
        return std::nullopt;
    }
    // Loading comes after every other check, so a refused option never costs a read of the CA
    // files.
    request.options.trustStore = LoadTrustStore(caFile, caPath, err);
    if (!request.options.trustStore)
        return std::nullopt;
    return request;
}
