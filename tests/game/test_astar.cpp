// The reachable-area flood on small grids: which cells, at what cost, from
// which parent and in which order; the corner rule, cells closed over budget,
// enclosed and blocked starts, the outline flags, and the distance to the
// nearest player unit.
#include <string>

#include "tests/game/test_rules_fixture.h"

namespace {

using rulestest::Battle;
using rulestest::Grid;

/// The area as "x,y:cost<-px,py" entries in list order, the start as "x,y:0".
std::string Describe(AStarPath* area) {
    std::string out;
    for (AStarNode* n : *area->nodes) {
        if (!out.empty()) out += " ";
        char buf[64];
        if (n->parent)
            std::snprintf(buf, sizeof buf, "%d,%d:%g<-%d,%d", n->x, n->y, n->cost, n->parent->x, n->parent->y);
        else
            std::snprintf(buf, sizeof buf, "%d,%d:%g", n->x, n->y, n->cost);
        out += buf;
    }
    return out;
}

AStarNode* NodeAt(AStarPath* area, Int x, Int y) {
    for (AStarNode* n : *area->nodes)
        if (n->x == x && n->y == y) return n;
    return nullptr;
}

TEST(AStar, BudgetOneReachesTheFourNeighbours) {
    gc_run_global_inits();
    // The diagonals cost 1.5 > 1 and are closed when first offered; the
    // orthogonal cells follow in the order up, right, down, left.
    AStarPath* area = new AStarPath(5, 5, 1.0f, Grid(10, 10));
    EXPECT_EQ(Describe(area), "5,5:0 5,4:1<-5,5 6,5:1<-5,5 5,6:1<-5,5 4,5:1<-5,5");
    EXPECT_TRUE(area->nodes->First()->IsStart());
    EXPECT_EQ(area->budget, 1);
}

TEST(AStar, BudgetTwoOrderAndCosts) {
    gc_run_global_inits();
    // Wave 1 from (5, 5): diagonals up-left, up-right, down-left, down-right
    // (1.5), then up, right, down, left (1.0).
    // Wave 2: each diagonal node finds nothing within 2 (its straight
    // neighbours cost 2.5, its diagonals 3.0, and the cells it shares with
    // the start's straight neighbours are already taken). The straight nodes
    // each reach one more cell straight on, at 2.0.
    AStarPath* area = new AStarPath(5, 5, 2.0f, Grid(10, 10));
    EXPECT_EQ(Describe(area),
              "5,5:0 "
              "4,4:1.5<-5,5 6,4:1.5<-5,5 4,6:1.5<-5,5 6,6:1.5<-5,5 "
              "5,4:1<-5,5 6,5:1<-5,5 5,6:1<-5,5 4,5:1<-5,5 "
              "5,3:2<-5,4 7,5:2<-6,5 5,7:2<-5,6 3,5:2<-4,5");
    // (7, 6) would cost 1.5 + 1 = 2.5 on its cheapest way.
    EXPECT_EQ(NodeAt(area, 7, 6), nullptr);
}

TEST(AStar, MovesAreTruncatedToTheBudget) {
    gc_run_global_inits();
    AStarPath* a = new AStarPath(5, 5, 3.9f, Grid(12, 12));
    AStarPath* b = new AStarPath(5, 5, 3.0f, Grid(12, 12));
    EXPECT_EQ(a->budget, 3);
    EXPECT_EQ(Describe(a), Describe(b));
    AStarPath* c = new AStarPath(5, 5, 0.99f, Grid(12, 12));
    EXPECT_EQ(Describe(c), "5,5:0");
}

TEST(AStar, NoCornerCutting) {
    gc_run_global_inits();
    // Two obstacles touching at a corner: (2, 2) lies diagonally past them,
    // and its only other neighbours are the obstacles. No budget reaches it.
    Array<Array<Bool>> grid = Grid(3, 3,
                                   {"...",
                                    "..#",
                                    ".#."});
    AStarPath* area = new AStarPath(1, 1, 9.0f, grid);
    EXPECT_EQ(NodeAt(area, 2, 2), nullptr);
    EXPECT_EQ(area->nodes->Count(), 6);

    // One obstacle beside the corner is enough to refuse the diagonal step:
    // (2, 2) is then reached straight, through (1, 2), for 2.0 instead of 1.5.
    AStarPath* one = new AStarPath(1, 1, 9.0f, Grid(3, 3, {"...", "..#", "..."}));
    AStarNode* corner = NodeAt(one, 2, 2);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->cost, 2.0f);
    EXPECT_EQ(corner->parent->x, 1);
    EXPECT_EQ(corner->parent->y, 2);
}

TEST(AStar, CellFirstReachedOverBudgetStaysClosed) {
    gc_run_global_inits();
    // Start (0, 4), budget 5, one obstacle at (1, 1):
    //   row 0   . ? .        (1, 0) is the cell in question
    //   row 1   . # .
    //   row 2   . . .
    //   row 3   . . .
    //   row 4   S . .
    // Up the left column (1, 0) costs 5.0: (0, 3) 1, (0, 2) 2, (0, 1) 3,
    // (0, 0) 4, then 5. Round the right, (2, 0) is found in the same wave as
    // (0, 0) but earlier in the list: (1, 3) 1.5, (2, 2) 3.0, (2, 1) 4.0,
    // (2, 0) 5.0. In the next wave (2, 0) expands first and offers (1, 0) for
    // 6.0 > 5, which closes it; (0, 0)'s offer of 5.0 then finds it blocked.
    Array<Array<Bool>> grid = Grid(3, 5, {"...", ".#.", "...", "...", "..."});
    AStarPath* area = new AStarPath(0, 4, 5.0f, grid);
    EXPECT_EQ(Describe(area),
              "0,4:0 1,3:1.5<-0,4 0,3:1<-0,4 1,4:1<-0,4 "
              "2,2:3<-1,3 1,2:2.5<-1,3 2,3:2.5<-1,3 0,2:2<-0,3 2,4:2<-1,4 "
              "2,1:4<-2,2 0,1:3<-0,2 "
              "2,0:5<-2,1 0,0:4<-0,1");
    EXPECT_EQ(NodeAt(area, 1, 0), nullptr);
    EXPECT_TRUE(grid[1][0]) << "the closed cell is marked in the caller's grid";

    // With one point more the cell is taken, at the price of the way found first.
    AStarPath* more = new AStarPath(0, 4, 6.0f, Grid(3, 5, {"...", ".#.", "...", "...", "..."}));
    AStarNode* late = NodeAt(more, 1, 0);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->cost, 6.0f);
    EXPECT_EQ(late->parent->x, 2);
}

TEST(AStar, EnclosedAndBlockedStarts) {
    gc_run_global_inits();
    Array<Array<Bool>> ring = Grid(3, 3, {"###", "#.#", "###"});
    AStarPath* enclosed = new AStarPath(1, 1, 5.0f, ring);
    EXPECT_EQ(Describe(enclosed), "1,1:0");
    AStarNode* start = enclosed->nodes->First();
    EXPECT_TRUE(start->IsStart());
    EXPECT_FALSE(start->upOpen || start->downOpen || start->leftOpen || start->rightOpen);

    AStarPath* blocked = new AStarPath(0, 0, 5.0f, Grid(3, 3, {"#.."}));
    EXPECT_TRUE(blocked->nodes->IsEmpty());
    AStarPath* outside = new AStarPath(7, 1, 5.0f, Grid(3, 3));
    EXPECT_TRUE(outside->nodes->IsEmpty());
    AStarPath* nothing = new AStarPath(0, 0, 5.0f, Array<Array<Bool>>());
    EXPECT_TRUE(nothing->nodes->IsEmpty());
}

TEST(AStar, ShortColumnBlocksItsMissingCells) {
    gc_run_global_inits();
    Array<Array<Bool>> grid = Grid(2, 3);
    grid[1] = Array<Bool>(1);  // column 1 has only row 0
    AStarPath* area = new AStarPath(0, 0, 4.0f, grid);
    EXPECT_EQ(Describe(area), "0,0:0 1,0:1<-0,0 0,1:1<-0,0 0,2:2<-0,1");
}

TEST(AStar, OutlineFlagsFollowTheFinalArea) {
    gc_run_global_inits();
    AStarPath* area = new AStarPath(5, 5, 1.0f, Grid(10, 10));
    struct Case {
        Int x, y;
        bool up, down, left, right;
    };
    const Case cases[] = {
        {5, 5, true, true, true, true},
        {5, 4, false, true, false, false},
        {6, 5, false, false, true, false},
        {5, 6, true, false, false, false},
        {4, 5, false, false, false, true},
    };
    for (const Case& c : cases) {
        AStarNode* n = NodeAt(area, c.x, c.y);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->expanded);
        EXPECT_EQ(n->upOpen, c.up) << c.x << "," << c.y;
        EXPECT_EQ(n->downOpen, c.down) << c.x << "," << c.y;
        EXPECT_EQ(n->leftOpen, c.left) << c.x << "," << c.y;
        EXPECT_EQ(n->rightOpen, c.right) << c.x << "," << c.y;
    }
    // Off-grid neighbours are never in the list.
    AStarPath* corner = new AStarPath(0, 0, 1.0f, Grid(3, 3));
    AStarNode* start = corner->nodes->First();
    EXPECT_FALSE(start->upOpen);
    EXPECT_FALSE(start->leftOpen);
    EXPECT_TRUE(start->rightOpen);
    EXPECT_TRUE(start->downOpen);
}

TEST(AStar, AreaSurvivesCollectionThroughOneNode) {
    gc_run_global_inits();
    Global<AStarNode*> held;
    {
        AStarPath* area = new AStarPath(5, 5, 2.0f, Grid(10, 10));
        held = NodeAt(area, 5, 3);
    }
    gc_collect_all();
    AStarPath* area = held->owner;
    EXPECT_EQ(area->nodes->Count(), 13);
    EXPECT_EQ(held->parent->parent.get(), area->nodes->First());
    EXPECT_TRUE(area->grid[5][3]);
}

class NearestPlayer : public Battle {};

TEST_F(NearestPlayer, WholeCellsToTheNearestPlayerUnit) {
    Place("lancer", 5, 5);
    Place("raven", 8, 8);  // an enemy: ignored
    AStarPath* area = new AStarPath(8, 8, 9.0f, Grid(20, 15));
    struct Case {
        Int x, y;
        Float distance;
    };
    const Case cases[] = {
        {6, 6, 1.0f},  // diagonal neighbour, 1.41
        {7, 5, 2.0f},  // two cells straight
        {7, 6, 2.0f},  // sqrt(5) = 2.24
        {8, 8, 4.0f},  // sqrt(18) = 4.24
        {5, 9, 4.0f},
    };
    for (const Case& c : cases) {
        AStarNode* n = NodeAt(area, c.x, c.y);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->NearestPlayerDistance(), c.distance) << c.x << "," << c.y;
    }
    Place("crate", 9, 9);
    EXPECT_EQ(NodeAt(area, 8, 8)->NearestPlayerDistance(), 1.0f) << "the nearer of two";
}

TEST_F(NearestPlayer, NoPlayerUnitGivesZero) {
    Place("raven", 8, 8);
    AStarPath* area = new AStarPath(2, 2, 1.0f, Grid(20, 15));
    EXPECT_EQ(area->nodes->First()->NearestPlayerDistance(), 0.0f);
}

}  // namespace
