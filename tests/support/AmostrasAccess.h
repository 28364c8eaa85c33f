#pragma once
// The sample Access files of the shared fixtures (real files, read through
// libmdb) and what the tests do to copies of them.

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace AmostrasAccess {

// The sample's path; empty when the shared samples are absent here.
inline std::string Amostra(const std::string& nome) {
    std::filesystem::path p = TestSupport::SharedFixturePath("access/" + nome);
    return p.empty() || !std::filesystem::exists(p) ? std::string() : p.string();
}

inline std::vector<char> Bytes(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void Grava(const std::string& arquivo, const std::vector<char>& bytes) {
    std::ofstream out(arquivo, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A copy of the sample that its owner may write (the samples are read-only).
inline void Copia(const std::string& amostra, const std::string& arquivo) {
    std::filesystem::copy_file(amostra, arquivo, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(arquivo,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Writes the database password into the file's header as Access keeps it.
inline void GravaSenha(const std::string& arquivo, const std::u16string& senha) {
    std::vector<char> bytes = Bytes(arquivo);
    std::vector<unsigned char> header(bytes.begin(), bytes.begin() + 0x98);
    // RC4 of the fixed key over the header from 0x18.
    auto keystream = [](size_t n) {
        const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
        unsigned char st[256];
        for (int i = 0; i < 256; ++i) st[i] = static_cast<unsigned char>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + st[i] + key[i % 4]) & 0xff;
            std::swap(st[i], st[j]);
        }
        std::vector<unsigned char> out;
        for (int i = 0, j = 0; out.size() < n;) {
            i = (i + 1) & 0xff;
            j = (j + st[i]) & 0xff;
            std::swap(st[i], st[j]);
            out.push_back(st[(st[i] + st[j]) & 0xff]);
        }
        return out;
    };
    auto ks = keystream(128);
    for (size_t i = 0; i < 128; ++i) header[0x18 + i] ^= ks[i];
    double created = 0;
    std::memcpy(&created, &header[0x72], 8);
    uint32_t days = uint32_t(int32_t(created));
    for (size_t i = 0; i < 40; ++i) {
        char16_t ch = i / 2 < senha.size() ? senha[i / 2] : 0;
        unsigned char b = static_cast<unsigned char>(i % 2 ? ch >> 8 : ch & 0xff);
        header[0x42 + i] = b ^ static_cast<unsigned char>(days >> (8 * (i % 4)));
    }
    for (size_t i = 0; i < 128; ++i) header[0x18 + i] ^= ks[i];
    std::copy(header.begin(), header.end(), bytes.begin());
    Grava(arquivo, bytes);
}

}  // namespace AmostrasAccess
