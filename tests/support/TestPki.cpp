/*
 * Builds a small certificate hierarchy in a test folder by writing a shell script and running it
 * with the openssl command line, then reads the results back. The constructor runs the whole
 * script once and records only whether it exited with status zero. Der parses NAME.pem into DER
 * with libcrypto, and Openssl runs further openssl commands on a file and returns their output.
 */
#include "support/TestPki.h"

#include "support/TestFiles.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The script runs in the folder; openssl ca signs with the dates given, so
// that an intermediate can be made that is no longer valid and every file is
// valid in 2020.
constexpr const char* MakeScript = R"(set -e
cat > ca.cnf <<'CNF'
[ca]
default_ca = issuer
[issuer]
database = index.txt
new_certs_dir = .
serial = serial.txt
default_md = sha256
policy = any
unique_subject = no
copy_extensions = copy
[any]
commonName = supplied
[ca_cert]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
[leaf_cert]
basicConstraints = CA:FALSE
CNF
: > index.txt
echo 1000 > serial.txt
# issue NAME ISSUER EXTENSIONS START END COMMON_NAME [SUBJECT_ALT_NAME]
issue() {
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$1.key" -subj "/CN=$6" \
    ${7:+-addext "subjectAltName=$7"} -out "$1.csr"
  openssl ca -batch -notext -config ca.cnf -cert "$2.pem" -keyfile "$2.key" -extensions "$3" \
    -startdate "$4" -enddate "$5" -in "$1.csr" -out "$1.pem"
}
# selfsign NAME EXTENSIONS COMMON_NAME [SUBJECT_ALT_NAME]: valid from 2020 to 2099
selfsign() {
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$1.key" -subj "/CN=$3" \
    ${4:+-addext "subjectAltName=$4"} -out "$1.csr"
  openssl ca -batch -notext -config ca.cnf -selfsign -keyfile "$1.key" -extensions "$2" \
    -startdate 20200101000000Z -enddate 20990101000000Z -in "$1.csr" -out "$1.pem"
}
selfsign root ca_cert "Test Root"
issue inter root ca_cert 20200101000000Z 20990101000000Z "Test Intermediate"
issue old-inter root ca_cert 20200101000000Z 20210101000000Z "Old Intermediate"
issue good inter leaf_cert 20200101000000Z 20980101000000Z good.test DNS:good.test
issue ip inter leaf_cert 20200101000000Z 20980101000000Z "ip leaf" IP:127.0.0.1
issue other inter leaf_cert 20200101000000Z 20980101000000Z other.test DNS:other.test
issue late old-inter leaf_cert 20200101000000Z 20980101000000Z late.test DNS:late.test
issue near root leaf_cert 20200101000000Z 20980101000000Z near.test DNS:near.test,IP:127.0.0.1
selfsign self leaf_cert self.test DNS:self.test
)";

// The deleter closes the popen stream with pclose, which also waits for the child process to end.
struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

} // namespace

TestPki::TestPki(const std::string& folder) : m_folder(folder)
{
    // The script is written into the folder and run from there, so its relative names, such as
    // index.txt and each NAME.pem, land in that folder; its output goes to make.log.
    WriteFileBytes(m_folder + "make.sh", MakeScript);
    const std::string command = "cd '" + m_folder + "' && sh make.sh > make.log 2>&1";
    // The script begins with set -e, so any failing openssl step makes the exit status nonzero and
    // IsReady false.
    m_ready = std::system(command.c_str()) == 0;
}

std::vector<uint8_t> TestPki::Der(const std::string& name) const
{
    const std::string pem = ReadFileBytes(Pem(name));
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // Each step is skipped when the one before returned null, so a missing or unreadable file
    // yields an empty vector rather than an error.
    X509* certificate = bio != nullptr ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    unsigned char* der = nullptr;
    const int length = certificate != nullptr ? i2d_X509(certificate, &der) : 0;
    X509_free(certificate);
    // When nothing was encoded, der stays null and the length is clamped to 0, giving an empty
    // range.
    std::vector<uint8_t> bytes(der, der + (length > 0 ? length : 0));
    OPENSSL_free(der);
    return bytes;
}

std::string TestPki::Openssl(const std::string& arguments, const std::string& name) const
{
    // Only the path is single-quoted; the arguments reach the shell as written, so they can hold
    // several options.
    const std::string command = "openssl " + arguments + " -in '" + Pem(name) + "'";
    std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    std::string output;
    std::array<char, 4096> buffer;
    size_t count = 0;
    // The loop reads until fread returns 0 at the end of output; a failed popen leaves the output
    // empty.
    while (pipe && (count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        output.append(buffer.data(), count);
    return output;
}
