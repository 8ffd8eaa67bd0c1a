// The pilot table, read with the same line reader as the vehicle table.
#include "game/pilot.h"

#include "framework/app.h"
#include "game/vehicledata.h"

Global<IntMap<PilotData*>*> pilotsById;
Global<StringMap<PilotData*>*> pilotsByName;
Global<Image*> pilotPortraits;

// Both lookups start empty when globals are set up, so a search before LoadPilots finds nothing
// rather than touching a null map.
static GlobalInit initPilotTables([] {
    pilotsById = new IntMap<PilotData*>();
    pilotsByName = new StringMap<PilotData*>();
});

Int ReadPilotTable(const String& text, const String& file) {
    // Names met so far in this table, used only to report a name written twice.
    StringMap<IntObject*>* seen = new StringMap<IntObject*>();
    ForEachTableRow(text, file, 2, 6, [seen](const TableRow& row) {
        PilotData* p = new PilotData();
        p->id = row.IntField(0, "id");
        p->line = row.Line();
        p->name = row.Text(1);
        p->displayName = row.Text(2);
        p->aim = row.FloatField(3, "aim");
        p->melee = row.FloatField(4, "melee");
        p->defence = row.FloatField(5, "defence");
        row.CheckSpriteFrame(p->id, kPilotFrames, "images/pilots.png");
        // Only a report: the row still goes into both lookups below even when its name repeats.
        row.ReportRepeat(seen, String("name"), p->name);
        pilotsById->Set(p->id, p);
        pilotsByName->Set(p->name, p);
    });
    return 0;
}

Int LoadPilots() {
    // The sheet is cut into 24 square frames of 128 pixels, one per pilot id.
    pilotPortraits = LoadSpriteSheet(String("images/pilots.png"), kPilotPortraitSize, kPilotPortraitSize, kPilotFrames, 0);
    return ReadPilotTable(LoadString(String("pilots.csv")), String("pilots.csv"));
}
