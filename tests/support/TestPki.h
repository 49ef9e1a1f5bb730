#pragma once

#include <cstdint>
#include <string>
#include <vector>

// TestPki makes a small PKI in a folder with the openssl command: a root
// ("root", valid from 2020 to 2099), an intermediate ("inter") and an intermediate that expired in 2021
// ("old-inter"), both issued by the root, and leaves, each NAME.pem with its
// key NAME.key, valid from 2020 to 2098:
//   good   good.test, DNS name good.test, issued by inter
//   ip     IP address 127.0.0.1, issued by inter
//   other  other.test, DNS name other.test, issued by inter
//   late   late.test, DNS name late.test, issued by old-inter
//   near   near.test, DNS name near.test and IP address 127.0.0.1, issued by the root
//   self   self.test, DNS name self.test, self-signed, valid from 2020 to 2099
class TestPki {
public:
    explicit TestPki(const std::string& folder);

    // IsReady tells whether every file was made.
    bool IsReady() const { return m_ready; }
    // Pem is the path of NAME.pem; Key of NAME.key.
    std::string Pem(const std::string& name) const { return m_folder + name + ".pem"; }
    std::string Key(const std::string& name) const { return m_folder + name + ".key"; }
    // Der reads NAME.pem as DER bytes; empty when it does not read.
    std::vector<uint8_t> Der(const std::string& name) const;
    // Openssl runs the openssl command with arguments on NAME.pem and returns what it prints.
    std::string Openssl(const std::string& arguments, const std::string& name) const;

private:
    std::string m_folder;
    bool m_ready = false;
};
