// What every fuzz target shares: the ZV_FUZZ_TARGET entry macro (a libFuzzer
// entry in the fuzzing build, a registered function in the corpus replay
// build) and a scratch site on a temporary drive F: that the readers taking a
// DOS path are given their bytes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/control/run_context.h"

namespace zv::fuzz {

using TargetFunction = void (*)(std::string_view bytes);

// Registers a target for the replay driver; returns its index.
int registerTarget(const char* name, TargetFunction function);

struct RegisteredTarget {
    const char* name;
    TargetFunction function;
};
const std::vector<RegisteredTarget>& registeredTargets();

// The scratch site, made at the first call and removed at exit: drive F: is a
// fresh temporary directory holding a mail root F:\MAIL\ (PUBLIC\, ZVCFG\)
// and the gateway F:\MAIL\GATES\CCMAIL\ with its PUBLIC\, IN\, IPARCEL\,
// OUT\ and OPARCEL\. Standard output goes to /dev/null, so the gateway's log
// echo does not flood the fuzzer's console.
class Site {
  public:
    static Site& get();

    // "F:\" + relative, with '/' written as '\'.
    std::string dos(std::string_view relative) const;
    // The host path of a path relative to the drive's root.
    std::string host(std::string_view relative) const;
    void write(std::string_view relative, std::string_view bytes) const;
    std::string read(std::string_view relative) const;  // empty when missing
    void remove(std::string_view relative) const;
    // Removes every file of the directory (relative to the drive's root)
    // but the gateway's log.
    void empty(std::string_view relative) const;

    // A run context on the gateway of the site: gateway name CCMAIL,
    // cc:Mail gateway name MHSGATE, SMF-70.
    const gateway::control::RunContext& context() const { return context_; }
    std::string gatewayPublic() const { return "MAIL/GATES/CCMAIL/PUBLIC/"; }
    // Ends the gateway's log and removes it once it has grown past 1 MB, so
    // it does not grow without bound across inputs.
    void resetLog() const;

  private:
    Site();
    std::string root_;
    gateway::control::RunContext context_;
};

// Splits the input at every occurrence of the separator, into at most
// `limit` parts (the last one takes the rest).
std::vector<std::string_view> splitInput(std::string_view bytes, std::string_view separator,
                                         std::size_t limit);

}  // namespace zv::fuzz

#ifdef ZV_LIBFUZZER
#define ZV_FUZZ_TARGET(name)                                                            \
    static void zvFuzzTarget(std::string_view bytes);                                   \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        zvFuzzTarget(std::string_view(reinterpret_cast<const char*>(data), size));      \
        return 0;                                                                       \
    }                                                                                   \
    static void zvFuzzTarget(std::string_view bytes)
#else
#define ZV_FUZZ_TARGET(name)                                     \
    static void zvFuzzTarget_##name(std::string_view bytes);     \
    [[maybe_unused]] static const int zvFuzzRegistered_##name =  \
        ::zv::fuzz::registerTarget(#name, &zvFuzzTarget_##name); \
    static void zvFuzzTarget_##name(std::string_view bytes)
#endif
