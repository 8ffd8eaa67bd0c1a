// check-data: checks a data folder and a layouts folder before a release or
// after a mod changed them, by loading every font, table, layout and mission
// with the game's own readers and holding what they read against what the
// game asks of it.
//
//     check-data DATA_DIR LAYOUTS_DIR
//
// DATA_DIR is the game's data folder (the one holding vehicles.csv),
// LAYOUTS_DIR the folder of layout files (gravenhull.data/layouts). Prints
// one line per problem, either "FILE:LINE: message" or the line the game
// itself prints for it, and exits with status 1; or prints a one-line
// summary starting with "ok" and exits with 0.
#include <cstdio>
#include <string>

#include "framework/data_warning.h"
#include "tools/check_data/checker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: check-data DATA_DIR LAYOUTS_DIR\n");
        return 2;
    }
    gc_run_global_inits();
    NameEveryDataFault(true);
    auto trimmed = [](std::string dir) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    };
    Checker c(trimmed(argv[1]), trimmed(argv[2]));
    CheckImages(c);
    CheckFonts(c);
    CheckTables(c);
    CheckLayouts(c);
    CheckMissions(c);
    CheckLevelGrid(c);
    CheckPanelText(c);
    CheckTextBands(c);
    for (const std::string& line : c.Problems()) std::printf("%s\n", line.c_str());
    if (!c.Problems().empty()) return 1;
    std::printf("ok: %d images, %d vehicles, %d pilots, %d layouts, %d missions\n", c.images, c.vehicles, c.pilots,
                c.layouts, c.missions);
    return 0;
}
