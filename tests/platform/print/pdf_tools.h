// Reading PDF files back in tests with the poppler tools: page count and
// size (pdfinfo), text (pdftotext), fonts (pdffonts) and a rendered region
// of a page in grey levels (pdftoppm). The tools run without a shell.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Handed to posix_spawnp so that each tool runs with the test process's current environment,
// including any variables a test has just set.
extern char** environ;

namespace pdftools {

// A status of -1 means the pipe could not be made, the tool could not be started, or it did not
// exit normally. Otherwise it holds the tool's exit code.
struct RunResult {
    int status = -1;
    std::string out;
};

inline RunResult Run(const std::vector<std::string>& args) {
    RunResult r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. Its standard error is left as it
    // is.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end before reading. Otherwise read would never see end
    // of file, because this process would still hold the pipe open for writing.
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
        int st = 0;
        // Waiting only after the output has been drained keeps a tool whose output fills the pipe
        // from blocking forever.
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(fds[0]);
    return r;
}

// pdfinfo's "Key: value" lines.
inline std::map<std::string, std::string> Info(const std::string& pdf) {
    std::map<std::string, std::string> info;
    std::istringstream in(Run({"pdfinfo", pdf}).out);
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        // Lines with no colon are skipped. "Page size:   841.89 x 595.28 pts (A4)" gives the key
        // "Page size" with its leading spaces stripped. A repeated key keeps its last value.
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        info[line.substr(0, colon)] = value;
    }
    return info;
}

inline std::string Text(const std::string& pdf, int page = 0) {
    std::vector<std::string> args = {"pdftotext"};
    // Page 0 extracts the whole document. A positive page limits both -f and -l to that one page.
    // "-" sends the text to standard output.
    if (page > 0) args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    args.insert(args.end(), {"-layout", pdf, "-"});
    return Run(args).out;
}

inline std::string Fonts(const std::string& pdf) { return Run({"pdffonts", pdf}).out; }

struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row, 0 black to 255 white
    // There is no bounds check, so the caller keeps x below width and y below height.
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline constexpr double kTwipsPerInch = 1440.0;

// Renders a region of a page (twips from the paper's top-left corner) at
// `dpi` dots per inch, in grey levels.
inline GrayImage Render(const std::string& pdf, int page, int dpi, double x, double y, double w, double h) {
    namespace fs = std::filesystem;
    // Twips become pixels, truncated. At 144 dpi, 240 twips gives 240 * 144 / 1440 = 24.
    auto px = [&](double twips) { return std::to_string(static_cast<long>(twips * dpi / kTwipsPerInch)); };
    // With -singlefile, pdftoppm writes the image to prefix.pgm without a page suffix. Two renders
    // of the same page and corner therefore share one file name.
    const fs::path prefix = fs::path(pdf).parent_path() / ("render-" + std::to_string(page) + "-" + px(x) + "-" + px(y));
    Run({"pdftoppm", "-f", std::to_string(page), "-l", std::to_string(page), "-r", std::to_string(dpi), "-gray",
         "-x", px(x), "-y", px(y), "-W", px(w), "-H", px(h), "-singlefile", pdf, prefix.string()});
    GrayImage img;
    std::ifstream f(prefix.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> img.width >> img.height >> maxval;
    // Skips the single whitespace byte between the header and the binary pixel data.
    f.get();
    // A missing file or an unreadable header gives an empty image of width 0, which the tests
    // check before reading pixels.
    if (magic != "P5" || img.width <= 0 || img.height <= 0) return GrayImage{};
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    f.read(reinterpret_cast<char*>(img.pixels.data()), static_cast<std::streamsize>(img.pixels.size()));
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing.
    fs::remove(prefix.string() + ".pgm", ec);
    return img;
}

}  // namespace pdftools
