// oqscript [file]: runs a script, one statement per line, from the file or
// from standard input. Exit status 1 when any line failed, 0 otherwise, 2
// when the script cannot be read.
#include <fstream>
#include <iostream>
#include <string>

#include "com/script_host.h"

int main(int argc, char** argv) {
    std::string arg = argc > 1 ? argv[1] : "-";
    if (argc > 2 || arg == "-h" || arg == "--help") {
        (argc > 2 ? std::cerr : std::cout) << "usage: oqscript [file]\n"
                                              "Runs the script in file, or from standard input when there is none.\n";
        return argc > 2 ? 2 : 0;
    }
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
