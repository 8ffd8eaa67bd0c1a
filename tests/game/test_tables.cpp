// The vehicle and pilot table readers on small texts: keys, columns,
// keywords, short and blank lines, bad numbers and the messages about them.
#include <gtest/gtest.h>

#include <string>

#include "game/pilot.h"
#include "game/vehicledata.h"

namespace {

// The reader takes the first line as the header whatever it holds, so the short names rw and mw
// change nothing about how rows are read.
const char* const kVehicleHeader = "id,name,displayname,faction,speed,armour,range,ranged,melee,type,rw,mw\n";
const char* const kPilotHeader = "id,name,displayname,aim,melee,defence\n";

class Tables : public ::testing::Test {
protected:
    // Each test gets fresh, empty maps, so rows from an earlier test never count. Unlike the rules
    // fixture, the previous tables are not saved or restored.
    void SetUp() override {
        gc_run_global_inits();
        vehiclesByName = new StringMap<VehicleData*>();
        pilotsById = new IntMap<PilotData*>();
        pilotsByName = new StringMap<PilotData*>();
    }

    /// Reads a vehicle table made of the header and [rows]; returns what it printed.
    std::string ReadVehicles(const std::string& rows) {
        // Capturing stdout around the read lets each test compare the reader's messages exactly;
        // an empty string means the rows read without complaint.
        testing::internal::CaptureStdout();
        ReadVehicleTable(String((std::string(kVehicleHeader) + rows).c_str()), String("vehicles.csv"));
        return testing::internal::GetCapturedStdout();
    }
    std::string ReadPilots(const std::string& rows) {
        testing::internal::CaptureStdout();
        ReadPilotTable(String((std::string(kPilotHeader) + rows).c_str()), String("pilots.csv"));
        return testing::internal::GetCapturedStdout();
    }
    static VehicleData* Vehicle(const char* name) { return vehiclesByName->Get(String(name)); }
};

TEST_F(Tables, CompleteVehicleRowFillsEveryField) {
    // The row ends in \r\n and pads its weapon names with spaces, so it exercises trimming and
    // fractional numbers at once.
    std::string out = ReadVehicles("3,viking,Viking Mk2,nato,4.5,2.75,6,3,1.5,gh-flight, Cannon , Claw\r\n");
    EXPECT_EQ(out, "");
    VehicleData* v = Vehicle("viking");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->id, 3);
    EXPECT_EQ(v->displayName, String("Viking Mk2"));
    EXPECT_EQ(v->faction, kFactionNato);
    EXPECT_FLOAT_EQ(v->speed, 4.5f);
    EXPECT_FLOAT_EQ(v->armour, 2.75f);
    // Doubling 2.75 gives 5.5 and the cast truncates it to 5. This shows armour keeps its fraction
    // when read instead of being rounded to a whole number.
    EXPECT_EQ(static_cast<Int>(2 * v->armour), 5);
    EXPECT_FLOAT_EQ(v->range, 6);
    EXPECT_FLOAT_EQ(v->rangedDamage, 3);
    EXPECT_FLOAT_EQ(v->meleeDamage, 1.5f);
    EXPECT_EQ(v->type, kTypeFlight);
    // Weapon names are trimmed, which also drops the carriage return.
    EXPECT_EQ(v->rangedWeapon, String("Cannon"));
    EXPECT_EQ(v->meleeWeapon, String("Claw"));
    EXPECT_EQ(v->TypeLabel(), String("Flight"));
}

TEST_F(Tables, VehicleKeyIsTheNameAsWritten) {
    std::string out = ReadVehicles("3,Viking,Viking,nato,4,5,6,3,0,gh-flight,Cannon,Claw\n");
    EXPECT_NE(Vehicle("Viking"), nullptr);
    EXPECT_EQ(Vehicle("viking"), nullptr);
    EXPECT_NE(out.find("vehicles.csv line 2: name 'Viking'"), std::string::npos) << out;
}

TEST_F(Tables, KeywordColumns) {
    struct Case {
        const char* field;
        Int faction;
        bool reported;
    };
    // Faction words match after trimming and regardless of case, as " NATO " and "Soviet\t" show.
    // An unknown or empty word falls back to jsf and prints a message mentioning faction.
    const Case cases[] = {
        {"jsf", kFactionJsf, false},    {"axis", kFactionAxis, false}, {" NATO ", kFactionNato, false},
        {"Soviet\t", kFactionSoviet, false}, {"natO1", kFactionJsf, true}, {"", kFactionJsf, true},
    };
    for (const Case& c : cases) {
        // A new map for each case ensures that Vehicle("x") finds only this case's row.
        vehiclesByName = new StringMap<VehicleData*>();
        std::string out = ReadVehicles(std::string("1,x,X,") + c.field + ",1,1,1,1,1,shuttle,a,b\n");
        ASSERT_NE(Vehicle("x"), nullptr) << c.field;
        EXPECT_EQ(Vehicle("x")->faction, c.faction) << c.field;
        EXPECT_EQ(Vehicle("x")->type, kTypeShuttle) << c.field;
        EXPECT_EQ(out.find("faction") != std::string::npos, c.reported) << c.field << ": " << out;
    }

    // The keywords are listed in the order of their numeric values, so index t is the expected
    // type. Padding around the word is trimmed, and cruisemissile is labelled Missile.
    const char* const types[] = {"gh-soldier", "gh-melee", "gh-flight", "gh-sniper", "fighter", "cruisemissile",
                                 "shuttle"};
    const char* const labels[] = {"Soldier", "Melee", "Flight", "Sniper", "Fighter", "Missile", "Shuttle"};
    for (Int t = 0; t < 7; ++t) {
        vehiclesByName = new StringMap<VehicleData*>();
        ReadVehicles(std::string("1,x,X,jsf,1,1,1,1,1, ") + types[t] + " ,a,b\n");
        EXPECT_EQ(Vehicle("x")->type, t) << types[t];
        EXPECT_EQ(Vehicle("x")->TypeLabel(), String(labels[t]));
    }
    // An unknown type word reads as soldier and is reported, quoting the word.
    std::string out = ReadVehicles("2,y,Y,jsf,1,1,1,1,1,hovercraft,a,b\n");
    EXPECT_EQ(Vehicle("y")->type, kTypeSoldier);
    EXPECT_NE(out.find("type 'hovercraft' is not one of"), std::string::npos) << out;

    // TypeLabel gives an empty string for values outside 0 to 6, both above and below.
    VehicleData* odd = new VehicleData();
    odd->type = 7;
    EXPECT_EQ(odd->TypeLabel(), String());
    odd->type = -1;
    EXPECT_EQ(odd->TypeLabel(), String());
}

TEST_F(Tables, NumbersReadTheirLeadingValueAndReportGarbage) {
    struct Case {
        const char* field;
        Float value;
        bool reported;
    };
    // A field reads its leading number: "7kph" gives 7 silently and ".5" gives 0.5. Text with no
    // leading number, an empty field, a lone "-", "nan" and "inf" each read as 0 and are reported.
    const Case cases[] = {
        {"4", 4, false},      {" 4.5", 4.5f, false}, {"-2", -2, false}, {".5", 0.5f, false},
        {"7kph", 7, false},   {"fast", 0, true},     {"", 0, true},     {"nan", 0, true},
        {"inf", 0, true},     {"-", 0, true},
    };
    for (const Case& c : cases) {
        vehiclesByName = new StringMap<VehicleData*>();
        std::string out = ReadVehicles(std::string("1,x,X,jsf,") + c.field + ",1,1,1,1,shuttle,a,b\n");
        ASSERT_NE(Vehicle("x"), nullptr) << c.field;
        EXPECT_FLOAT_EQ(Vehicle("x")->speed, c.value) << c.field;
        EXPECT_EQ(out.find("speed") != std::string::npos, c.reported) << c.field << ": " << out;
    }
    std::string out = ReadVehicles("seven,x,X,jsf,1,1,1,1,1,shuttle,a,b\n");
    EXPECT_EQ(Vehicle("x")->id, 0);
    EXPECT_NE(out.find("vehicles.csv line 2: id 'seven' is not a number; read as 0"), std::string::npos) << out;
}

TEST_F(Tables, ShortVehicleRowsReadMissingColumnsAsEmpty) {
    // 7 fields is the least a row may have; what is missing reads as empty.
    std::string out = ReadVehicles("5,scout,Scout,axis,3,2,1\n"
                                   "6,tank,Tank,soviet,2,8,5,4,0,gh-sniper\n");
    // Scout stops after range, so its damage fields read as 0, its type as soldier and its weapons
    // as empty. None of these missing fields gets its own message.
    VehicleData* scout = Vehicle("scout");
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(scout->faction, kFactionAxis);
    EXPECT_FLOAT_EQ(scout->range, 1);
    EXPECT_FLOAT_EQ(scout->rangedDamage, 0);
    EXPECT_FLOAT_EQ(scout->meleeDamage, 0);
    EXPECT_EQ(scout->type, kTypeSoldier);
    EXPECT_EQ(scout->rangedWeapon, String());
    EXPECT_EQ(scout->meleeWeapon, String());
    VehicleData* tank = Vehicle("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->type, kTypeSniper);
    EXPECT_EQ(tank->rangedWeapon, String());
    EXPECT_NE(out.find("vehicles.csv line 2: 7 of 12 fields"), std::string::npos) << out;
    EXPECT_NE(out.find("vehicles.csv line 3: 10 of 12 fields"), std::string::npos) << out;
    // Missing columns are reported once for the row, not once per column.
    EXPECT_EQ(out.find("not a number"), std::string::npos) << out;
    EXPECT_EQ(out.find("not one of"), std::string::npos) << out;
}

TEST_F(Tables, LinesTooShortForARowAreSkipped) {
    std::string out = ReadVehicles("\n"
                                   "   \r\n"
                                   "1,ghost,Ghost,jsf,1,1\n"
                                   "2,real,Real,jsf,1,1,1,1,1,shuttle,a,b\n");
    EXPECT_EQ(vehiclesByName->Count(), 1);
    EXPECT_NE(Vehicle("real"), nullptr);
    EXPECT_EQ(Vehicle("ghost"), nullptr);
    // Blank lines pass silently; a line with data that is too short is named.
    EXPECT_EQ(out, "vehicles.csv line 4: 6 fields, a row needs at least 7; skipped\n");
}

// " big" is the twelfth field, so the melee weapon is its trimmed form and the thirteenth field,
// "Axe", is dropped with a message.
TEST_F(Tables, ExtraFieldsAreReportedAndIgnored) {
    std::string out = ReadVehicles("1,x,X,jsf,1,1,1,1,1,shuttle,Gun, big,Axe\n");
    EXPECT_EQ(Vehicle("x")->meleeWeapon, String("big"));
    EXPECT_NE(out.find("13 fields; only the first 12 are read"), std::string::npos) << out;
}

TEST_F(Tables, HeaderOnlyEmptyAndMissingFilesGiveEmptyTables) {
    struct Case {
        const char* text;
        const char* out;
    };
    // Empty text gives one missing-file message per reader. A header alone prints nothing. A lone
    // valid row without a newline is taken as the header, so both maps stay empty without any
    // message.
    const Case cases[] = {
        // A file that cannot be read arrives as empty text.
        {"", "vehicles.csv is missing or empty: no rows loaded\npilots.csv is missing or empty: no rows loaded\n"},
        {"id,name\n", ""},
        {"1,x,X,jsf,1,1,1,1,1,shuttle,a,b", ""},
    };
    for (const Case& c : cases) {
        const char* text = c.text;
        vehiclesByName = new StringMap<VehicleData*>();
        pilotsById = new IntMap<PilotData*>();
        testing::internal::CaptureStdout();
        ReadVehicleTable(String(text), String("vehicles.csv"));
        ReadPilotTable(String(text), String("pilots.csv"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << text;
        // The first line is the header whatever it holds, even a valid row.
        EXPECT_EQ(vehiclesByName->Count(), 0) << text;
        EXPECT_EQ(pilotsById->Count(), 0) << text;
    }
}

// The second row with key x replaces the first, so the count stays 1 and the display name comes
// from the later row.
TEST_F(Tables, LaterRowWithTheSameKeyWins) {
    ReadVehicles("1,x,First,jsf,1,1,1,1,1,shuttle,a,b\n"
                 "2,x,Second,jsf,1,1,1,1,1,shuttle,a,b\n");
    EXPECT_EQ(vehiclesByName->Count(), 1);
    EXPECT_EQ(Vehicle("x")->displayName, String("Second"));

    // The two pilot lookups are kept independently.
    ReadPilots("4,emi,Emi,5,4,3\n"
               "4,kaya,Kaya,3,5,4\n"
               "5,emi,Emi Again,1,1,1\n");
    // In the id map, row 4 is overwritten by kaya. In the name map, emi is overwritten by the id-5
    // row. Each map keeps the last row for its key, giving two entries in each.
    EXPECT_EQ(pilotsById->Get(4)->name, String("kaya"));
    EXPECT_EQ(pilotsById->Get(5)->displayName, String("Emi Again"));
    EXPECT_EQ(pilotsByName->Get(String("emi"))->id, 5);
    EXPECT_EQ(pilotsByName->Get(String("kaya"))->id, 4);
    EXPECT_EQ(pilotsById->Count(), 2);
    EXPECT_EQ(pilotsByName->Count(), 2);
}

TEST_F(Tables, PilotRows) {
    std::string out = ReadPilots("20,none,Autopilot,0,0,0\n"
                                 "7,neko,Neko,6.5,2,3\r\n"
                                 "8,ace\n"
                                 "9\n"
                                 "10,rook,Rook,x,1\n");
    // Only row 20 has the name none, so this lookup holds only while kNoPilotId is 20.
    PilotData* none = pilotsById->Get(kNoPilotId);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->name, String("none"));
    EXPECT_EQ(none->displayName, String("Autopilot"));

    PilotData* neko = pilotsByName->Get(String("neko"));
    ASSERT_NE(neko, nullptr);
    EXPECT_FLOAT_EQ(neko->aim, 6.5f);
    EXPECT_FLOAT_EQ(neko->melee, 2);
    EXPECT_FLOAT_EQ(neko->defence, 3);  // the carriage return is trailing text

    // Two fields make a row; the rest of it reads as empty.
    PilotData* ace = pilotsById->Get(8);
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->displayName, String());
    EXPECT_FLOAT_EQ(ace->aim + ace->melee + ace->defence, 0);
    EXPECT_EQ(pilotsById->Get(9), nullptr);

    // Rook has five fields: aim 'x' reads as 0 with a message, and the missing defence reads as 0
    // silently.
    PilotData* rook = pilotsById->Get(10);
    ASSERT_NE(rook, nullptr);
    EXPECT_FLOAT_EQ(rook->aim, 0);
    EXPECT_FLOAT_EQ(rook->melee, 1);

    EXPECT_EQ(out,
              "pilots.csv line 4: 2 of 6 fields; the missing ones read as empty\n"
              "pilots.csv line 5: 1 field, a row needs at least 2; skipped\n"
              "pilots.csv line 6: 5 of 6 fields; the missing ones read as empty\n"
              "pilots.csv line 6: aim 'x' is not a number; read as 0\n");
}

// After a full collection, rows held only through the global maps are still readable. Both pilot
// maps point to the same PilotData object for emi.
TEST_F(Tables, RowsSurviveCollection) {
    ReadVehicles("1,x,X,jsf,1,1,1,1,1,shuttle,Gun,Axe\n");
    ReadPilots("4,emi,Emi,5,4,3\n");
    gc_collect_all();
    EXPECT_EQ(Vehicle("x")->rangedWeapon, String("Gun"));
    EXPECT_EQ(pilotsByName->Get(String("emi"))->aim, 5);
    EXPECT_EQ(pilotsById->Get(4), pilotsByName->Get(String("emi")));
}

}  // namespace
