/*
 * Turns a password into a salted hash and checks a password against it later. hashPassword and
 * verifyPassword both run derive on the decoded salt bytes, so the same password, salt and
 * iteration count give the same 32 bytes. Salt and hash are kept as lowercase hex text between the
 * two.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace store {

namespace {
// Saved with each hash, so a new value here affects new hashes only and older ones still verify.
constexpr int kIterations = 60000;
constexpr int kHashBytes = 32;

std::string toHex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// af gives 10 * 16 + 15 = 175. An odd length, an uppercase letter or any other character gives an
// empty vector, which verifyPassword refuses.
std::vector<unsigned char> fromHex(std::string_view hex) {
    std::vector<unsigned char> out;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2) return {};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
}  // namespace

// count is in bytes, so the text is twice as long: 16 gives 32 characters.
std::string randomHex(int count) {
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("no random bytes");
    return toHex(bytes.data(), bytes.size());
}

PasswordHash hashPassword(std::string_view password) {
    PasswordHash h;
    h.saltHex = randomHex(16);
    h.iterations = kIterations;
    auto hash = derive(password, fromHex(h.saltHex), h.iterations);
    h.hashHex = toHex(hash.data(), hash.size());
    return h;
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
    auto salt = fromHex(stored.saltHex);
    auto expected = fromHex(stored.hashHex);
    // Damaged rows fail here. The upper limit on iterations bounds the time one check can take,
    // and the size test lets the comparison below read 32 bytes from both.
    if (salt.empty() || expected.size() != kHashBytes || stored.iterations <= 0 ||
        stored.iterations > 10'000'000)
        return false;
    auto actual = derive(password, salt, stored.iterations);
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

}  // namespace store
