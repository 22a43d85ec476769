// The command line of the tools and benchmarks: their usage text, their
// options and their operands, read the same way by each.
//
//   -h, --help      prints the usage on standard output; the program ends with 0
//   a known flag    sets its switch
//   -- then names   everything after "--" is an operand, even when it starts with "-"
//   "-" alone       an operand (a tool may take it for standard input)
//   any other "-x"  "<tool>: unknown option -x" and the usage on standard
//                   error; the program ends with 2
//   too few or too many operands: the usage on standard error, status 2
//
// Header only, so that every tool and benchmark takes it without a library.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillar::cli {

inline constexpr int kUsageStatus = 2;

struct Flag {
    std::string_view name;  // "-u"
    bool* value;            // set to true when given
};

struct Command {
    const char* name;   // "oqregister"
    const char* usage;  // the whole usage text, from "usage: " on, ending in "\n"
    size_t minOperands = 0;
    size_t maxOperands = 0;
    std::vector<Flag> flags = {};
};

// Prints the usage where it belongs and gives the status to end with.
inline int Usage(const Command& c, bool asked) {
    std::fputs(c.usage, asked ? stdout : stderr);
    return asked ? 0 : kUsageStatus;
}

// Reads argv into the flags and `operands`. Returns the status to end the
// program with when it must end now (help asked, wrong usage), else nullopt.
inline std::optional<int> Parse(const Command& c, int argc, char** argv, std::vector<std::string>& operands) {
    operands.clear();
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "-h" || arg == "--help") return Usage(c, true);
        bool known = false;
        for (const Flag& f : c.flags) {
            if (f.name != arg) continue;
            *f.value = true;
            known = true;
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown option %s\n", c.name, argv[i]);
            return Usage(c, false);
        }
    }
    if (operands.size() < c.minOperands || operands.size() > c.maxOperands) return Usage(c, false);
    return std::nullopt;
}

}  // namespace quillar::cli
