// Feeds the TLS 1.3 flight reader records sealed under fixed handshake keys, so
// the fuzzed bytes reach the decrypted handshake messages. The input is a run of
// segments: one control byte, a 16-bit length and that many bytes. A control byte
// with the high bit set passes its bytes to the record layer as they are; any
// other seals them as one record whose inner content type is the control byte.
#include "support/Tls13Sealer.h"
#include "tls/ByteReader.h"
#include "tls/CertificateList.h"
#include "tls/RecordStream.h"
#include "tls/Tls13FlightReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

TrafficKeys FixedKeys()
{
    TrafficKeys keys;
    keys.key.assign(16, 0x42);
    keys.iv.assign(12, 0x24);
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Tls13CipherSuite& suite = *FindTls13CipherSuite(0x1301);
    Tls13Sealer sealer(suite, FixedKeys());
    Tls13FlightReader reader(Tls13RecordProtection(suite, FixedKeys()), 10240);
    RecordStream stream;
    ByteReader input({data, size});
    uint8_t control = 0;
    std::span<const uint8_t> segment;
    while (input.ReadU8(control) && input.ReadVector16(segment)) {
        if ((control & 0x80) != 0) {
            stream.Append(segment);
        } else {
            stream.Append(sealer.Seal(control, segment));
        }
        ReceivedRecord record;
        while (stream.Next(record) == RecordStream::Result::Record) {
            const ReplyStep step = reader.Read(record);
            // A found chain opens with a leaf within the capacity and keeps to the limit.
            if (step.kind == ReplyStep::Certificate &&
                (reader.Chain().empty() || reader.Chain().size() > MaxChainCertificates ||
                 reader.Chain().front().size() > 10240)) {
                std::abort();
            }
            if (step.kind == ReplyStep::Failed || step.kind == ReplyStep::Certificate) {
                return 0;
            }
        }
    }
    return 0;
}
