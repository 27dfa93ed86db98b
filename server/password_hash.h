// Salted password hashes (PBKDF2-HMAC-SHA256) for member logins.
#pragma once

#include <string>
#include <string_view>

namespace store {

struct PasswordHash {
    std::string saltHex;
    std::string hashHex;
    int iterations = 0;
};

// A fresh random salt per call; the clear password is never kept.
PasswordHash hashPassword(std::string_view password);
// Constant-time comparison against a stored hash.
bool verifyPassword(std::string_view password, const PasswordHash& stored);

// Hex of `count` random bytes from the OpenSSL generator (salts, tokens).
std::string randomHex(int count);

}  // namespace store
