#include "report/MetricText.h"

#include "support/Promtool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Written(const MetricText& metrics)
{
    std::ostringstream out;
    metrics.Write(out);
    return out.str();
}

} // namespace

// A label value holds a backslash, a quote and a line feed only as escapes;
// anything else, UTF-8 and tabs included, goes as it is.
TEST(MetricText, EscapesLabelValues)
{
    struct Case {
        const char* label;
        std::string value;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain", "good.test", "good.test"},
        {"backslash", "a\\b", "a\\\\b"},
        {"quote", "say \"hi\"", "say \\\"hi\\\""},
        {"line feed", "one\ntwo", "one\\ntwo"},
        {"all three in a row", "\\\"\n", "\\\\\\\"\\n"},
        {"utf-8 and tab", "Gr\xc3\xbc\xc3\x9f\te", "Gr\xc3\xbc\xc3\x9f\te"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EscapeLabelValue(c.value), c.escaped);
        MetricText metrics;
        metrics.Add("ssl_cert_not_after", "When.", MetricType::Gauge, {{"cn", c.value}}, 1);
        EXPECT_EQ(Written(metrics), "# HELP ssl_cert_not_after When.\n# TYPE ssl_cert_not_after gauge\n"
                                    "ssl_cert_not_after{cn=\"" +
                                        c.escaped + "\"} 1\n");
        EXPECT_EQ(PromtoolProblems(Written(metrics)), "");
    }
}

// Samples of one name come out together under one HELP and TYPE, in the order
// the names were first added, however the samples were interleaved.
TEST(MetricText, GroupsSamplesByNameInFirstSeenOrder)
{
    MetricText metrics;
    EXPECT_TRUE(metrics.Empty());
    for (const char* target : {"a:443", "b:443"}) {
        metrics.Add("ssl_probe_success", "Read.", MetricType::Gauge, {{"target", target}}, 1);
        metrics.Add("vantorel_probes_total", "Runs \\ with\nbreak.", MetricType::Counter, {{"target", target}}, 7);
    }
    EXPECT_EQ(Written(metrics), "# HELP ssl_probe_success Read.\n"
                                "# TYPE ssl_probe_success gauge\n"
                                "ssl_probe_success{target=\"a:443\"} 1\n"
                                "ssl_probe_success{target=\"b:443\"} 1\n"
                                "# HELP vantorel_probes_total Runs \\\\ with\\nbreak.\n"
                                "# TYPE vantorel_probes_total counter\n"
                                "vantorel_probes_total{target=\"a:443\"} 7\n"
                                "vantorel_probes_total{target=\"b:443\"} 7\n");
}

// Values read back exactly: Unix times in full, fractions without rounding
// noise, and the special values as the format spells them.
TEST(MetricText, WritesValuesExactly)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{4070908800.0, "4070908800"}, {-3.0, "-3"}, {0.028, "0.028"}, {0, "0"},
                          {1.0 / 0.0, "+Inf"},          {-1.0 / 0.0, "-Inf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MetricText metrics;
        metrics.Add("x", "X.", MetricType::Gauge, {}, c.value);
        EXPECT_EQ(Written(metrics), std::string("# HELP x X.\n# TYPE x gauge\nx ") + c.text + "\n");
    }
}
