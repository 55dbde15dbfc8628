// Random "Surname, Given" names for the store and user scan benchmarks: the
// same seed gives the same names, and their prefixes vary as real names do.
#pragma once

#include <random>
#include <string>

namespace zv::bench {

// A capital and then lower-case letters, minLength to maxLength in all.
inline std::string randomWord(std::mt19937& random, int minLength, int maxLength) {
    std::string text(1, static_cast<char>('A' + random() % 26));
    const int length = minLength + static_cast<int>(random() % (maxLength - minLength + 1));
    while (static_cast<int>(text.size()) < length) {
        text += static_cast<char>('a' + random() % 26);
    }
    return text;
}

inline std::string randomName(std::mt19937& random) {
    return randomWord(random, 3, 10) + ", " + randomWord(random, 3, 8);
}

}  // namespace zv::bench
