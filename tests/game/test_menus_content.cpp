// The game started on a data folder with missing and broken files: every
// problem is named once, and the menus still work.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/menus.h"
#include "game/pilot.h"
#include "game/vehicledata.h"
#include "tests/game/harness.h"

namespace fs = std::filesystem;

namespace {

/// A run folder whose ./data holds only what a test puts there.
fs::path MakeRunFolder(const char* name) {
    fs::path run = fs::path(GRAVENHULL_BINARY_DIR) / "broken-content" / name;
    fs::remove_all(run);
    fs::create_directories(run / "data" / "images");
    return run;
}

void Copy(const fs::path& run, const char* from, const char* to) {
    fs::copy_file(fs::path(GRAVENHULL_SOURCE_DIR) / "data" / from, run / "data" / to);
}

void Write(const fs::path& run, const char* to, const char* text) { std::ofstream(run / "data" / to) << text; }

TEST(BrokenContent, GameStartsAndRunsWithMissingAndBrokenFiles) {
    fs::path run = MakeRunFolder("menus");
    // The button's picture is there, so the buttons work; the menu pictures,
    // the highlighted font and the pilot table are missing; the plain font
    // has its metrics but no picture; the icon sheet is far too small.
    Copy(run, "images/button.png", "images/button.png");
    Copy(run, "images/normalfont.txt", "images/normalfont.txt");
    Copy(run, "images/button.png", "images/vehicleicons.png");
    Write(run, "vehicles.csv",
          "id,name,displayname,faction,speed,armour,range,ranged,melee,type,rw,mw\n"
          "0,raiden,Raiden,jsf,4,11,4,6,4,gh-soldier,Rail Rifle,Combat Knife\n"
          "1,oni;Oni;jsf;4;13\n"
          "2,shinobi,Shinobi,jsf,fast,9,3,5,5,gh-flight,Wing Cannon,Talon Blade\n");
    fs::current_path(run);

    Harness h;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(h.Start());
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("images/vehicleicons.png is 128 x 48, too small for 32 frames of 32 x 32"), std::string::npos)
        << out;
    EXPECT_NE(out.find("vehicles.csv line 3: 2 fields, a row needs at least 7; skipped"), std::string::npos) << out;
    EXPECT_NE(out.find("vehicles.csv line 4: speed 'fast' is not a number"), std::string::npos) << out;
    EXPECT_NE(out.find("images/normalfont.png; its text is not drawn"), std::string::npos) << out;
    EXPECT_NE(out.find("menu.png"), std::string::npos) << out;
    EXPECT_NE(out.find("pilots.csv"), std::string::npos) << out;

    EXPECT_EQ(vehicleIcons.get(), nullptr);
    EXPECT_EQ(vehicleProfiles.get(), nullptr);
    EXPECT_EQ(menuImage.get(), nullptr);
    EXPECT_NE(buttonImage.get(), nullptr);
    EXPECT_EQ(vehiclesByName->Count(), 2);
    EXPECT_FLOAT_EQ(vehiclesByName->Get(String("shinobi"))->speed, 0);
    EXPECT_EQ(pilotsById->Count(), 0);

    // The screens draw what they have and react as usual.
    h.RunUpdates(60);
    h.MoveMouse(240, 160);
    h.RunUpdates(1);
    h.Capture("broken_content_level_select.png");
    h.Click(80, 188);
    ASSERT_NE(h.State<Credits>(), nullptr);
    h.RunUpdates(60);
    h.Click(400, 300);
    h.RunUpdates(60);
    EXPECT_NE(h.State<LevelSelect>(), nullptr);
}

}  // namespace
