#include "ScanCommand.h"
#include "scan/ScanStop.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <sstream>

// One batch reaches real servers on both loopback families, a closed port among
// them, and prints the rows in the order the targets were given.
TEST(BatchPeer, OneBatchReadsServersOnIpv4AndIpv6InTargetOrder)
{
    if (!HasIpv6Loopback())
        GTEST_SKIP() << "this machine has no ::1";
    const std::string folder = FreshTestFolder("batch-peer");
    CertificateRequest request;
    request.subject = {{"CN", "both.batch.test"}};
    request.notBefore = UtcTime(2024, 1, 2);
    request.notAfter = UtcTime(2097, 3, 4);
    TestCertificate::Make(request).WritePemFiles(folder + "cert.pem", folder + "key.pem");
    const auto ipv4 = OpensslServerOn("{port}", folder + "cert.pem", folder + "key.pem", folder + "ipv4.log");
    const auto ipv6 = OpensslServerOn("[::1]:{port}", folder + "cert.pem", folder + "key.pem", folder + "ipv6.log");
    ASSERT_TRUE(ipv4->IsReady());
    ASSERT_TRUE(ipv6->IsReady());
    const std::string port4 = std::to_string(ipv4->Port());
    const std::string port6 = std::to_string(ipv6->Port());
    const std::string closed = std::to_string(FreeLoopbackPort());

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const ScanStop stop;
    const int status =
        RunScanCommand({"[::1]:" + port6, "127.0.0.1:" + closed, "127.0.0.1:" + port4, "::1", "--port", port6},
                       {in, out, err}, stop);

    const std::string valid = "\tboth.batch.test\t01/02/2024\t03/04/2097\tThis SSL certificate is VALID\n";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "::1\t" + port6 + valid + "127.0.0.1\t" + closed +
                             "\t\t\t\tNo SSL service running on this host\n" + "127.0.0.1\t" + port4 + valid +
                             "::1\t" + port6 + valid);
}
