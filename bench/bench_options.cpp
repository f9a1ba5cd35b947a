// envmap_bench's command line and its runners': the usage text, the parse of the options, and
// the arguments that envmap_bench passes on to each runner it starts.
#include "bench/bench_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

const char* const kUsage =
    "usage: envmap_bench [--configs faces,64,128] [--frames N] [--warmup N] [--size WxH]\n"
    "                    [--dir DIR] [--without skip-unseen,side-by-side,read-back] [--json]\n"
    "                    [--screenshot FILE] [--help]\n"
    "  --configs     the programs' settings to run, comma-separated (default: all three)\n"
    "  --frames N    measured frames of each way of drawing (default 300); with --screenshot,\n"
    "                the frames drawn before the last one is saved\n"
    "  --warmup N    frames of each way before measuring (default 30)\n"
    "  --size WxH    window size (default 800x600)\n"
    "  --dir DIR     working folder with the data/ pictures (default: the current folder)\n"
    "  --without     savings of the update pass to leave out, comma-separated: skip-unseen\n"
    "                (draw every object in every face, also those it cannot see),\n"
    "                side-by-side (each face in the corner, taken before the next is drawn),\n"
    "                read-back (a copy of each face instead of one read-back of all six, on a\n"
    "                software rasteriser; elsewhere the program copies in any case)\n"
    "  --json        print the records as JSON instead of the table\n"
    "  --screenshot FILE  save the last frame as a PNG instead of measuring (one file per\n"
    "                setting: with several, the setting's name goes before the extension)\n"
    "  --help        this text\n";

// Both the names that --configs accepts and, in this order, the runs made when it is not given.
const char* const kConfigs[3] = {"faces", "64", "128"};
const char* const kSavings[3] = {"skip-unseen", "side-by-side", "read-back"};

namespace {

// Accepts a whole decimal number from minimum to 1000000 and leaves *value alone otherwise. "30"
// passes; "30x" fails because text is left over, and an empty string because nothing was read. A
// number too large for long is clamped by strtol and then fails the upper limit.
bool parseCount(const char* text, int minimum, int* value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < minimum || number > 1000000) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool parseSize(const char* text, int* width, int* height) {
    int w = 0;
    int h = 0;
    char tail = '\0';
    // The extra %c catches trailing text: "800x600" converts two items, "800x600a" three, "800"
    // only one, and just the count of two is accepted.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 ||
        h > 16384) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// A comma-separated list of names out of `known`; `prefix` may stand before any of them.
template <std::size_t N>
bool parseNames(const std::string& list, const char* const (&known)[N], const char* prefix,
                std::vector<std::string>* names) {
    // A repeated option replaces the earlier list instead of adding to it.
    names->clear();
    std::size_t start = 0;
    // The comparison includes the end of the string so that an empty last name is seen: "64,"
    // yields "64" and then "", which is not a known name, and the list is refused. After a last
    // name that runs to the end, start is size + 1 and the loop stops.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string name = list.substr(start, end - start);
        // Searching backwards from position 0 tests only the beginning of the name. An empty
        // prefix matches every name and removes nothing.
        if (name.rfind(prefix, 0) == 0) {
            name.erase(0, std::strlen(prefix));
        }
        bool found = false;
        for (const char* candidate : known) {
            found = found || name == candidate;
        }
        if (!found) {
            return false;
        }
        // Names are kept in the order given, and duplicates stay: "64,64" gives two entries.
        names->push_back(name);
        start = end + 1;
    }
    return !names->empty();
}

} // namespace

// Goes through the words from left to right; apart from --help and --json each option takes the
// next word as its value, whatever that looks like. On failure, options already read stay stored
// in *options.
bool parseOptions(int argc, char** argv, bool driver, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options->help = true;
            // Returns before the defaults are filled in, so configs may still be empty when help
            // is set.
            return true;
        }
        if (driver && option == "--json") {
            options->json = true;
            continue;
        }
        // Reached by a last word without a value, before its name has been checked, hence the
        // message that covers both cases. A runner given --json as its last word also ends up
        // here.
        if (i + 1 >= argc) {
            *error = "unknown option or missing value: " + option;
            return false;
        }
        const char* value = argv[++i];
        bool good = true;
        if (option == "--frames") {
            good = parseCount(value, 1, &options->frames);
        } else if (option == "--warmup") {
            good = parseCount(value, 0, &options->warmup);
        } else if (option == "--size") {
            good = parseSize(value, &options->width, &options->height);
        } else if (option == "--dir") {
            options->dir = value;
        } else if (option == "--screenshot") {
            options->screenshot = value;
        } else if (option == "--without") {
            good = parseNames(value, kSavings, "", &options->without);
        } else if (driver && option == "--configs") {
            // "envmap_64" and "64" name the same settings.
            good = parseNames(value, kConfigs, "envmap_", &options->configs);
        } else {
            *error = "unknown option: " + option;
            return false;
        }
        if (!good) {
            *error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    // Filled in only after the loop, so that the defaults never mix with an explicit list.
    if (driver && options->configs.empty()) {
        options->configs.assign(std::begin(kConfigs), std::end(kConfigs));
    }
    return true;
}

// Writes pairs of name and value that parseOptions can read back without driver: a width of 800
// and a height of 600 become "--size", "800x600". A screenshot name, the configs and the JSON flag
// are not among them.
std::vector<std::string> runnerArguments(const Options& options) {
    std::vector<std::string> arguments = {
        "--frames", std::to_string(options.frames),
        "--warmup", std::to_string(options.warmup),
        "--size",   std::to_string(options.width) + "x" + std::to_string(options.height),
        "--dir",    options.dir,
    };
    // Left out when empty, because parseNames refuses an empty list.
    if (!options.without.empty()) {
        std::string list;
        for (const std::string& saving : options.without) {
            // The comma goes before each name but the first: "skip-unseen,read-back".
            list += (list.empty() ? "" : ",") + saving;
        }
        arguments.push_back("--without");
        arguments.push_back(list);
    }
    return arguments;
}

} // namespace bench
