// Salted, iterated SHA-256 password hashes.
#include "sim/ccpo/password_hash.h"

#include <cstdlib>
#include <random>

#include "platform/ascii_case.h"
#include "sim/ccpo/sha256.h"

namespace zv::sim {

namespace {

// Turns a password into a text record of method, round count, salt and hash, and checks a password
// against such a record. hashPassword and passwordMatches both go through digest, which
// upper-cases the password and repeats SHA-256 over the last result, the salt and the password.
// The round count is read back from the record, so records made with another count still match.
constexpr int kRounds = 5000;

std::string digest(const std::string& salt, const std::string& password, int rounds) {
    const std::string secret = platform::upperAscii(password);
    std::string state;
    for (int i = 0; i < rounds; ++i) {
        const auto hash = sha256(state + salt + secret);
        state.assign(hash.begin(), hash.end());
    }
    return toHex(state);
}

}  // namespace

std::string hashPassword(const std::string& password) {
    std::random_device random;
    std::string salt;
    for (int i = 0; i < 16; ++i) {
        salt += static_cast<char>(random() & 0xff);
    }
    // The hexadecimal text, not the raw bytes, is what digest mixes in, because passwordMatches
    // takes the salt from the record in that form.
    const std::string saltHex = toHex(salt);
    return "sha256$" + std::to_string(kRounds) + "$" + saltHex + "$" +
           digest(saltHex, password, kRounds);
}

bool passwordMatches(const std::string& password, const std::string& stored) {
    const std::size_t first = stored.find('$');
    const std::size_t second = stored.find('$', first + 1);
    const std::size_t third = stored.find('$', second + 1);
    if (first == std::string::npos || second == std::string::npos || third == std::string::npos ||
        stored.substr(0, first) != "sha256") {
        return false;
    }
    const int rounds = std::atoi(stored.substr(first + 1, second - first - 1).c_str());
    // With 0 rounds digest would return an empty text, equal to an empty stored hash; the upper
    // limit bounds the time one check can take.
    if (rounds < 1 || rounds > 10000000) {
        return false;
    }
    const std::string salt = stored.substr(second + 1, third - second - 1);
    const std::string expected = stored.substr(third + 1);
    const std::string actual = digest(salt, password, rounds);
    if (actual.size() != expected.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    }
    return difference == 0;
}

}  // namespace zv::sim
