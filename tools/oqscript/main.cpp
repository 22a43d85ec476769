// oqscript [FILE]: runs a script, one statement per line, from FILE or, with
// "-" or without FILE when standard input is not a terminal, from standard
// input. Exit status 1 when any line failed, 0 otherwise, 2 when the script
// cannot be read or the command line is wrong.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "com/script_host.h"

int main(int argc, char** argv) {
    const quillar::cli::Command command{
        "oqscript",
        "usage: oqscript [FILE | -]\n"
        "Runs the administrator's script in FILE, or from standard input with \"-\" (or when\n"
        "standard input is not a terminal). A failing line prints\n"
        "\"Error <number>: <description> (line <n>)\" and the script goes on.\n"
        "Exit status: 0 all lines ran, 1 a line failed, 2 wrong usage or unreadable FILE.\n",
        0, 1};
    std::vector<std::string> operands;
    if (auto status = quillar::cli::Parse(command, argc, argv, operands)) return *status;
    // Without a file on a terminal there is nobody typing a script: say how.
    if (operands.empty() && ::isatty(STDIN_FILENO)) return quillar::cli::Usage(command, false);
    const std::string arg = operands.empty() ? "-" : operands[0];
    int status;
    {
        com::script::Host host(std::cout);
        if (arg == "-") {
            status = host.Run(std::cin);
        } else {
            std::ifstream in(arg, std::ios::binary);
            if (!in) {
                std::cerr << "oqscript: cannot open " << arg << "\n";
                return 2;
            }
            status = host.Run(in);
        }
    }  // the script's objects are released here, before the libraries go
    std::cout.flush();
    return status;
}
