#include "tls/ModernHello.h"

#include "tls/ByteWriter.h"
#include "tls/TlsConstants.h"

#include <openssl/rand.h>

#include <algorithm>
#include <iterator>

namespace {

// TLS 1.3 suites first; then ECDHE with ECDSA and RSA and DHE with RSA, each over
// AES-GCM, ChaCha20-Poly1305 and AES-CBC; then RSA key transport over AES-GCM and
// AES-CBC; 3DES last of all suites, then the renegotiation SCSV. The probe never
// finishes the handshake, so it can offer whatever a server may still choose.
constexpr uint16_t CipherSuites[] = {
    tls::SuiteAes128GcmSha256, tls::SuiteAes256GcmSha384, tls::SuiteChaCha20Poly1305Sha256,
    0xc02b, 0xc02f, 0xc02c, 0xc030, 0xcca9, 0xcca8,
    0xc023, 0xc027, 0xc009, 0xc013, 0xc024, 0xc028, 0xc00a, 0xc014,
    0x009e, 0x009f, 0xccaa, 0x0067, 0x006b, 0x0033, 0x0039,
    0x009c, 0x009d, 0x003c, 0x003d, 0x002f, 0x0035,
    0x000a,
    0x00ff,
};

// The plain hello's suites: those above a TLS 1.2 server may choose, less ChaCha20.
constexpr uint16_t PlainCipherSuites[] = {
    0xc02b, 0xc02f, 0xc02c, 0xc030,
    0xc023, 0xc027, 0xc009, 0xc013, 0xc024, 0xc028, 0xc00a, 0xc014,
    0x009e, 0x009f, 0x0067, 0x006b, 0x0033, 0x0039,
    0x009c, 0x009d, 0x003c, 0x003d, 0x002f, 0x0035,
    0x000a,
    0x00ff,
};

// One row per HelloKind, in its order.
struct HelloProfile {
    std::span<const uint16_t> cipherSuites;
    bool tls13; // offers TLS 1.3: key shares, groups, signature algorithms, versions
};
const HelloProfile Profiles[] = {
    {CipherSuites, true},
    {PlainCipherSuites, false},
};

const HelloProfile& ProfileOf(HelloKind kind)
{
    return Profiles[static_cast<size_t>(kind)];
}

constexpr uint16_t SupportedGroups[] = {
    tls::GroupX25519,    tls::GroupSecp256r1, tls::GroupSecp384r1, tls::GroupSecp521r1,
    tls::GroupX448,      tls::GroupFfdhe2048, tls::GroupFfdhe3072, tls::GroupFfdhe4096,
    tls::GroupFfdhe6144, tls::GroupFfdhe8192,
};

// The hello's first key shares; a server that wants another offered group asks
// for it with a retry request.
constexpr uint16_t FirstShareGroups[] = {tls::GroupX25519, tls::GroupSecp256r1};

// No signature is ever checked, so every scheme a server's key may need is
// offered: ECDSA, EdDSA, RSA-PSS (rsae and pss) and RSA PKCS#1 with SHA-2 first,
// then SHA-224, then SHA-1.
constexpr uint16_t SignatureAlgorithms[] = {
    0x0403, 0x0503, 0x0603, 0x0807, 0x0808,
    0x0804, 0x0805, 0x0806, 0x0809, 0x080a, 0x080b,
    0x0401, 0x0501, 0x0601,
    0x0303, 0x0301,
    0x0203, 0x0201,
};

constexpr uint16_t SupportedVersions[] = {tls::VersionTls13, tls::VersionTls12, tls::VersionTls11,
                                          tls::VersionTls10};

// Names longer than a DNS name can be are left out rather than sent cut.
constexpr size_t MaxServerNameLength = 255;

// The hello goes out in one record, whose fragment holds at most 2^14 bytes.
constexpr size_t MaxMessageLength = 16384;

void PutExtensionHeader(ByteWriter& writer, uint16_t type)
{
    writer.PutU16(type);
    writer.Open16();
}

// PutListExtension writes an extension whose data is one list of 16-bit numbers.
void PutListExtension(ByteWriter& writer, uint16_t type, std::span<const uint16_t> values, bool shortLength)
{
    PutExtensionHeader(writer, type);
    if (shortLength) {
        writer.Open8();
    } else {
        writer.Open16();
    }
    for (uint16_t value : values) {
        writer.PutU16(value);
    }
    writer.Close();
    writer.Close();
}

} // namespace

std::unique_ptr<ModernHello> ModernHello::Create(const std::string& serverName, HelloKind kind)
{
    std::unique_ptr<ModernHello> hello(new ModernHello());
    hello->m_kind = kind;
    if (serverName.size() <= MaxServerNameLength) {
        hello->m_serverName = serverName;
    }
    if (RAND_bytes(hello->m_random.data(), static_cast<int>(hello->m_random.size())) != 1 ||
        RAND_bytes(hello->m_sessionId.data(), static_cast<int>(hello->m_sessionId.size())) != 1) {
        return nullptr;
    }
    if (!ProfileOf(kind).tls13) {
        return hello;
    }
    for (uint16_t group : FirstShareGroups) {
        std::unique_ptr<KeyShare> share = KeyShare::Generate(group);
        if (!share) {
            return nullptr;
        }
        hello->m_shares.push_back(std::move(share));
    }
    return hello;
}

bool ModernHello::Retry(uint16_t group, std::span<const uint8_t> cookie)
{
    if (!ProfileOf(m_kind).tls13) {
        return false;
    }
    if (group != 0) {
        // A server may only ask for a group that was offered and not yet shared.
        if (std::find(std::begin(SupportedGroups), std::end(SupportedGroups), group) == std::end(SupportedGroups) ||
            ShareFor(group) != nullptr) {
            return false;
        }
        std::unique_ptr<KeyShare> share = KeyShare::Generate(group);
        if (!share) {
            return false;
        }
        m_shares.clear();
        m_shares.push_back(std::move(share));
    }
    m_cookie.assign(cookie.begin(), cookie.end());
    return Message().size() <= MaxMessageLength;
}

const KeyShare* ModernHello::ShareFor(uint16_t group) const
{
    for (const std::unique_ptr<KeyShare>& share : m_shares) {
        if (share->Group() == group) {
            return share.get();
        }
    }
    return nullptr;
}

std::vector<uint8_t> ModernHello::Message() const
{
    ByteWriter writer;
    writer.PutU8(tls::HandshakeClientHello);
    writer.Open24();
    writer.PutU16(tls::VersionTls12);
    writer.PutBytes(m_random);
    writer.Open8();
    writer.PutBytes(m_sessionId);
    writer.Close();
    const HelloProfile& profile = ProfileOf(m_kind);
    writer.Open16();
    for (uint16_t suite : profile.cipherSuites) {
        writer.PutU16(suite);
    }
    writer.Close();
    writer.PutU8(1); // one compression method: none
    writer.PutU8(0);

    // A plain hello without a name has no extensions, not even their empty list,
    // which the oldest servers do not expect.
    if (!profile.tls13 && m_serverName.empty()) {
        writer.Close();
        return writer.Bytes();
    }
    writer.Open16();
    if (!m_serverName.empty()) {
        PutExtensionHeader(writer, tls::ExtensionServerName);
        writer.Open16();
        writer.PutU8(0); // host_name
        writer.Open16();
        writer.PutBytes({reinterpret_cast<const uint8_t*>(m_serverName.data()), m_serverName.size()});
        writer.Close();
        writer.Close();
        writer.Close();
    }
    if (profile.tls13) {
        PutModernExtensions(writer);
    }
    writer.Close(); // extensions
    writer.Close(); // handshake body
    return writer.Bytes();
}

void ModernHello::PutModernExtensions(ByteWriter& writer) const
{
    PutListExtension(writer, tls::ExtensionSupportedGroups, SupportedGroups, false);
    PutExtensionHeader(writer, tls::ExtensionPointFormats);
    writer.Open8();
    writer.PutU8(0); // uncompressed
    writer.Close();
    writer.Close();
    PutListExtension(writer, tls::ExtensionSignatureAlgorithms, SignatureAlgorithms, false);
    PutListExtension(writer, tls::ExtensionSupportedVersions, SupportedVersions, true);

    PutExtensionHeader(writer, tls::ExtensionKeyShare);
    writer.Open16();
    for (const std::unique_ptr<KeyShare>& share : m_shares) {
        writer.PutU16(share->Group());
        writer.Open16();
        writer.PutBytes(share->PublicKey());
        writer.Close();
    }
    writer.Close();
    writer.Close();

    if (!m_cookie.empty()) {
        PutExtensionHeader(writer, tls::ExtensionCookie);
        writer.Open16();
        writer.PutBytes(m_cookie);
        writer.Close();
        writer.Close();
    }
}

std::vector<uint8_t> ModernHello::Record() const
{
    ByteWriter writer;
    writer.PutU8(tls::ContentHandshake);
    writer.PutU16(tls::VersionTls10);
    writer.Open16();
    writer.PutBytes(Message());
    writer.Close();
    return writer.Bytes();
}
