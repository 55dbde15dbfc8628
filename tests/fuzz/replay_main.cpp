// The corpus replay driver of the normal build: feeds every file of the given
// directories to one fuzz target's entry function, without libFuzzer, so an
// input that once crashed a reader keeps being read in every test run.
//   fuzz_replay TARGET DIR...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET DIR...\n");
        return 2;
    }
    const auto& targets = zv::fuzz::registeredTargets();
    const auto target = std::find_if(targets.begin(), targets.end(), [&](const auto& t) {
        return std::strcmp(t.name, argv[1]) == 0;
    });
    if (target == targets.end()) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(argv[i], error)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
        if (error) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz_replay: no inputs for %s\n", argv[1]);
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        target->function(bytes);
    }
    std::fprintf(stderr, "fuzz_replay: %s read %zu inputs\n", argv[1], inputs.size());
    return 0;
}
