// The verifying collector proves itself: a Mark method that forgets a field,
// a store that skips the barrier and a use of a collected object are each
// reported at the next safe point, and correct code runs clean. The graph
// test runs in every build; the fault reports need the verifying one.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <vector>

#include "child_process.h"
#include "runtime/runtime.h"

namespace {

// Skips each test in this fixture unless the runtime was built with the verifying collector.
class VerifyingCollector : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gc_verifying()) GTEST_SKIP() << "needs the verifying collector (GRAVENHULL_VERIFY_GC)";
    }
};

TEST_F(VerifyingCollector, ReportsFaultsAtTheNextSafePoint) {
    struct Case {
        const char* scenario;
        const char* report;
    };
    // Addresses vary from run to run, so the pattern takes any hex there and the class name after
    // a wildcard; each report ends with a blank line.
    const Case cases[] = {
        {"missing-mark",
         "Zolvan Runtime Error : Heap check: black .*Forgetful at 0x[0-9a-f]+ refers to white Object at "
         "0x[0-9a-f]+ \\(offset 40\\)\n\n"},
        {"skipped-barrier",
         "Zolvan Runtime Error : Heap check: black .*RawHolder at 0x[0-9a-f]+ refers to white Object at "
         "0x[0-9a-f]+ \\(offset 32\\)\n\n"},
        {"dangling", "Zolvan Runtime Error : Use of a collected object at 0x[0-9a-f]+\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Each fault ends the process, so each scenario runs the probe in its own child.
        ChildResult r = RunChild({RUNTIME_PROBE, c.scenario}, "");
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.report))) << r.out;
        // The report goes to stdout; stderr holds only a fixed text, and the exit status is 255.
        EXPECT_EQ(r.err, "{{~~~~}}\n\n");
        EXPECT_EQ(r.status, 255);
    }
}

TEST_F(VerifyingCollector, PassesCorrectCode) {
    // The sound scenario must print only ok and exit with 0.
    ChildResult r = RunChild({RUNTIME_PROBE, "sound"}, "");
    EXPECT_EQ(r.out, "ok\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// ---- a mutating graph across safe points, checked against a plain model -------

struct Cell : Object {
    explicit Cell(Int id) : id(id) {}
    Int id;
    String label;
    Ref<Cell> next;
    Array<Cell*> links;
    // Marks the base first, then next and links; label is not passed to gc_mark.
    void Mark() override {
        Object::Mark();
        gc_mark(next);
        gc_mark(links);
    }
};

// Each round builds a cell with two children reachable only through it and adds, drops or
// overwrites it in a container, with steps, full collections and garbage in between; at the end
// every cell still held must be intact.
TEST(CollectorSoak, ContainersAndFieldsKeepWhatIsReachable) {
    gc_collect_all();
    Global<List<Cell*>*> list = new List<Cell*>();
    Global<IntMap<Cell*>*> map = new IntMap<Cell*>();
    Global<StringMap<Cell*>*> names = new StringMap<Cell*>();
    Global<Stack<Cell*>*> stack = new Stack<Cell*>();
    Global<Array<Array<Cell*>>> grid = Array<Array<Cell*>>(8);
    // A plain mirror of the list's ids in order.
    std::vector<Int> model_list;
    // A fixed seed keeps every run the same.
    std::mt19937 random(11);
    Int next_id = 0;
    auto make = [&] {
        Cell* cell = new Cell(next_id);
        cell->label = String("cell ") + String(next_id);
        cell->links = Array<Cell*>(2);
        cell->links[1] = new Cell(-next_id);  // reachable only through the array
        cell->next = new Cell(next_id + 1000000);
        ++next_id;
        return cell;
    };
    for (int round = 0; round < 300; ++round) {
        Cell* cell = make();
        switch (random() % 5) {
            case 0:
                list->AddLast(cell);
                model_list.push_back(cell->id);
                break;
            case 1:
                if (!model_list.empty()) {
                    Int victim = model_list.front();
                    // Ids are unique, so only the oldest listed cell matches.
                    for (Cell* c : *list.get())
                        if (c->id == victim) list->Remove(c);
                    model_list.erase(model_list.begin());
                }
                break;
            case 2:
                // Keys fall in 0 to 49, so a later cell can replace an earlier one, leaving it
                // garbage.
                map->Set(static_cast<Int>(random() % 50), cell);
                break;
            case 3:
                stack->Push(cell);
                names->Set(cell->label, cell);
                break;
            default: {
                Array<Cell*> row(3);
                row[random() % 3] = cell;
                // Replacing a row drops the old row and whatever it held.
                grid.get()[random() % 8] = row;
                break;
            }
        }
        if (round % 3 == 0) gc_step();
        if (round % 50 == 0) gc_collect_all();
        // A little garbage each round, and now and then enough for a full step.
        for (int i = 0; i < 5; ++i) new Cell(-1);
        // 5 << 20 is 5242880 chars, an array that is garbage at once.
        if (round % 100 == 99) Array<char>(5 << 20);
    }
    // A full collection and one more step before the checks.
    gc_collect_all();
    gc_step();
    // Intact means every field still holds what make stored: cell 7 has label "cell 7", links[1]
    // id -7 and next id 1000007.
    auto intact = [](Cell* c) {
        return c->label == String("cell ") + String(c->id) && c->links[1]->id == -c->id &&
               c->next->id == c->id + 1000000;
    };
    std::vector<Int> ids;
    for (Cell* c : *list.get()) {
        ids.push_back(c->id);
        EXPECT_TRUE(intact(c));
    }
    EXPECT_EQ(ids, model_list);
    for (auto* node : *map.get()) EXPECT_TRUE(intact(node->value));
    for (Int i = 0; i < stack->Length(); ++i) {
        Cell* c = stack->Get(i);
        EXPECT_TRUE(intact(c));
        // names must map the cell's label back to the same cell.
        EXPECT_EQ(names->Get(c->label), c);
    }
    for (Int i = 0; i < 8; ++i)
        for (Int j = 0; j < grid.get()[i].Length(); ++j)
            if (Cell* c = grid.get()[i][j]) {
                EXPECT_TRUE(intact(c));
            }
}

}  // namespace
