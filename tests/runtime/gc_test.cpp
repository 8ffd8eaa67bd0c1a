// The collector: safe points, the write barrier, the 4 MiB sweep threshold,
// lazy destruction, the size-class cache and the static empty arrays. Tests
// that pin down the incremental schedule skip in the verifying build, which
// collects fully at every safe point instead.
#include <gtest/gtest.h>

#include <regex>

#include "runtime/runtime.h"

namespace {

Int destroyed_tracked = 0;

// An object that counts its destruction and carries a recognisable payload.
struct Tracked : Object {
    ~Tracked() override { ++destroyed_tracked; }
    Int payload = 1234;
};

struct Holder : Object {
    Ref<Object> child;
    void Mark() override { gc_mark(child); }
};

// Marks its field but stores into it without the barrier: the control case
// that shows what the barrier is for.
struct RawHolder : Object {
    Object* raw = nullptr;
    void Mark() override { gc_mark(raw); }
};

// A block of exactly 40 bytes, below the size-class limit.
struct Pad40 : Object {
    char pad[40 - sizeof(Object)];
};
static_assert(sizeof(Pad40) == 40);

constexpr std::int64_t kFullGrowth = 0x400000;

std::size_t CharArrayOffset() { return Array<char>::Block::elements_offset(); }

// Allocates one char array whose block is exactly [bytes] (a multiple of 8).
Array<char> BlockOf(std::int64_t bytes) { return Array<char>(static_cast<Int>(bytes - CharArrayOffset())); }

// Grows the heap by [bytes] of garbage, in blocks of 64 KiB.
void Churn(std::int64_t bytes) {
    while (bytes > 0) {
        std::int64_t block = bytes < 65536 ? bytes : 65536;
        if (block < 64) block = 64;
        BlockOf(block);
        bytes -= block;
    }
}

bool IsWhite(const gc_object* o) { return static_cast<int>(o->flags & 3) == gc_markbit; }

class Collector : public ::testing::Test {
protected:
    void SetUp() override { gc_collect_all(); }
};

// The incremental schedule itself: the verifying build collects fully at
// every safe point and quarantines freed blocks instead.
class IncrementalCollector : public Collector {
protected:
    void SetUp() override {
        if (gc_verifying()) GTEST_SKIP() << "the verifying build collects fully at every safe point";
        Collector::SetUp();
    }
};

TEST_F(Collector, ValueInitialisedObjectsKeepTheirHeader) {
    // `new T()` of a class without a constructor zero-fills the object first.
    Global<Holder*> outer = new Holder();
    outer->child = new Holder();
    EXPECT_EQ(outer->flags & ~7u, (sizeof(Holder) + 7) & ~7u);
    EXPECT_TRUE(gc_is_live(outer.get()));
    EXPECT_TRUE(gc_is_live(outer->child.get()));
    gc_collect_all();
    EXPECT_TRUE(gc_is_live(outer->child.get()));
    outer = nullptr;
    gc_collect_all();
    EXPECT_EQ(gc_list_counts().free_, 0);
}

TEST_F(Collector, ObjectHeldByALocalSurvivesUntilTheSafePoint) {
    Int before = destroyed_tracked;
    Tracked* local = new Tracked();
    // Well past the full-collection threshold, but no step runs inside a
    // callback, so nothing is reclaimed.
    Churn(kFullGrowth + (1 << 20));
    EXPECT_EQ(destroyed_tracked, before);
    EXPECT_EQ(local->payload, 1234);
    gc_step();  // the callback has returned: the local is no root
    gc_flush_free_list();
    EXPECT_EQ(destroyed_tracked, before + 1);
}

TEST_F(Collector, BarrierSavesAnObjectStoredIntoABlackObject) {
    Global<Holder*> holder = new Holder();
    gc_step();
    ASSERT_EQ(gc_list_counts().queued, 0);
    ASSERT_FALSE(IsWhite(holder.get()));  // black: marked and scanned
    Int before = destroyed_tracked;
    Tracked* child = new Tracked();
    holder->child = child;
    Churn(kFullGrowth + 8);
    gc_step();
    gc_flush_free_list();
    EXPECT_EQ(destroyed_tracked, before);
    EXPECT_EQ(child->payload, 1234);
    EXPECT_TRUE(gc_is_live(child));
}

TEST_F(IncrementalCollector, StoreWithoutBarrierIntoABlackObjectIsLost) {
    Global<RawHolder*> holder = new RawHolder();
    gc_step();
    ASSERT_FALSE(IsWhite(holder.get()));
    Int before = destroyed_tracked;
    Tracked* child = new Tracked();
    holder->raw = child;
    Churn(kFullGrowth + 8);
    gc_step();
    gc_flush_free_list();
    EXPECT_EQ(destroyed_tracked, before + 1);
    holder->raw = nullptr;
}

TEST_F(IncrementalCollector, SweepsOnlyWhenGrowthExceedsFourMiB) {
    struct Case {
        std::int64_t growth;
        bool sweeps;
    };
    for (Case c : {Case{1 << 20, false}, Case{kFullGrowth, false}, Case{kFullGrowth + 8, true}}) {
        SCOPED_TRACE(c.growth);
        gc_collect_all();
        gc_stats_t start = gc_stats();
        ASSERT_EQ(start.allocated, start.last_sweep_level);
        Churn(c.growth - 64);
        BlockOf(64);
        EXPECT_EQ(gc_stats().allocated - start.last_sweep_level, c.growth);
        for (int i = 0; i < 20; ++i) gc_step();
        gc_stats_t end = gc_stats();
        EXPECT_EQ(end.sweeps - start.sweeps, c.sweeps ? 1 : 0);
        if (c.sweeps) {
            EXPECT_EQ(gc_free_bytes, c.growth);
        } else {
            // However much garbage there is, nothing is reclaimed.
            EXPECT_EQ(gc_free_bytes, 0);
            EXPECT_EQ(gc_list_counts().free_, 0);
            EXPECT_EQ(end.allocated, start.allocated + c.growth);
        }
    }
}

TEST_F(IncrementalCollector, StepMarksAtMost2500Objects) {
    Global<Array<Object*>> many = Array<Object*>(6000);
    Array<Object*> elements = many;
    for (Int i = 0; i < elements.Length(); ++i) elements[i] = new Object();
    gc_collect_all();
    // The roots are queued; each step scans a bounded share of the graph.
    std::int64_t marked = gc_stats().marked_objects;
    gc_step();
    EXPECT_LE(gc_stats().marked_objects - marked, 2500);
    gc_step();
    gc_step();
    gc_step();
    EXPECT_EQ(gc_list_counts().queued, 0);
    EXPECT_GE(gc_stats().marked_objects, 6001);
}

TEST_F(IncrementalCollector, SweepWithNothingUnmarkedIsSkipped) {
    int markbit = gc_markbit;
    std::int64_t sweeps = gc_stats().sweeps;
    // Everything on the heap is reachable; the growth asks for a full step.
    Global<Array<char>> big = BlockOf(kFullGrowth + 64);
    gc_step();
    EXPECT_EQ(gc_list_counts().unmarked, 0);
    EXPECT_EQ(gc_markbit, markbit);
    EXPECT_EQ(gc_stats().sweeps, sweeps);
    // One piece of garbage and the same step sweeps and flips.
    new Object();
    gc_step();
    EXPECT_NE(gc_markbit, markbit);
    EXPECT_EQ(gc_stats().sweeps, sweeps + 1);
}

TEST_F(IncrementalCollector, AllocationDestroysAtLeastItsOwnSizeOfGarbage) {
    struct Case {
        std::int64_t request;  // block size allocated after the sweep
        Int destroyed;         // of the 25 garbage blocks of 40 bytes
    };
    for (Case c : {Case{40, 1}, Case{48, 2}, Case{1000, 25}, Case{2000, 25}}) {
        SCOPED_TRACE(c.request);
        gc_collect_all();
        for (int i = 0; i < 25; ++i) new Pad40();
        Global<Array<char>> live = BlockOf(kFullGrowth + 64);
        gc_step();
        ASSERT_EQ(gc_free_bytes, 1000);
        ASSERT_EQ(gc_list_counts().free_, 25);
        std::int64_t destroyed = gc_stats().destroyed;
        BlockOf(c.request);
        EXPECT_EQ(gc_stats().destroyed - destroyed, c.destroyed);
        EXPECT_EQ(gc_list_counts().free_, 25 - c.destroyed);
        EXPECT_EQ(gc_free_bytes, 1000 - 40 * c.destroyed);
    }
}

TEST_F(IncrementalCollector, SmallBlocksAreReusedThroughTheSizeClassCache) {
    struct Case {
        std::int64_t size;
        bool reused;
    };
    for (Case c : {Case{40, true}, Case{56, true}, Case{64, false}}) {
        SCOPED_TRACE(c.size);
        gc_collect_all();
        const void* first = BlockOf(c.size).block();
        gc_collect_all();
        std::int64_t heap = gc_stats().heap_allocs;
        const void* second = BlockOf(c.size).block();
        EXPECT_EQ(gc_stats().heap_allocs - heap, c.reused ? 0 : 1);
        if (c.reused) {
            EXPECT_EQ(second, first);
        }
    }
}

// Marking spread over bounded steps: whatever the shape of the graph (deeper
// than marks nest, wider than a step, both), once the queue runs dry every
// reachable object is marked and nothing is left white, and no step went over
// its limit on the way.
TEST_F(IncrementalCollector, BoundedStepsMarkEveryShapeOfGraph) {
    auto chain = [](Int length) {
        Holder* first = new Holder();
        Holder* last = first;
        for (Int i = 1; i < length; ++i) {
            auto* next = new Holder();
            last->child = next;
            last = next;
        }
        return first;
    };
    struct Case {
        const char* shape;
        Int chains;  // held by one array
        Int length;
    };
    for (Case c : {Case{"one long chain", 1, 12000}, Case{"wide array", 7000, 1},
                   Case{"array of chains", 300, 30}}) {
        SCOPED_TRACE(c.shape);
        gc_collect_all();
        Global<Array<Object*>> heads = Array<Object*>(c.chains);
        for (Int i = 0; i < c.chains; ++i) heads.get()[i] = chain(c.length);
        gc_collect_all();  // everything now white, the roots queued
        ASSERT_EQ(gc_list_counts().free_, 0);
        std::int64_t before = 0;
        for (int steps = 0; gc_list_counts().queued > 0; ++steps) {
            ASSERT_LT(steps, 100);
            before = gc_stats().marked_objects;
            gc_step();
            EXPECT_LE(gc_stats().marked_objects - before, 2500);
        }
        EXPECT_EQ(gc_list_counts().unmarked, 0);
        EXPECT_GE(gc_stats().marked_objects, c.chains * c.length + 1);
        EXPECT_FALSE(IsWhite(heads.get().block()));
    }
}

// A full collection drops what the cycle in progress had already marked, grey
// or black, if it has become unreachable since; what is reachable stays.
TEST_F(Collector, FullCollectionFreesWhatDiedAfterItWasMarked) {
    struct Case {
        const char* how;
        bool scanned;  // a step ran after the store: black, not just grey
    };
    Global<Holder*> holder = new Holder();
    Global<Holder*> kept = new Holder();
    kept->child = new Tracked();
    for (Case c : {Case{"queued by the barrier", false}, Case{"scanned by a step", true}}) {
        SCOPED_TRACE(c.how);
        gc_collect_all();
        Int before = destroyed_tracked;
        auto* dying = new Tracked();
        holder->child = dying;  // the barrier queues it
        if (c.scanned) gc_step();
        EXPECT_FALSE(IsWhite(dying));
        holder->child = nullptr;
        gc_collect_all();
        EXPECT_EQ(destroyed_tracked, before + 1);
        EXPECT_FALSE(gc_is_live(dying));
        EXPECT_TRUE(gc_is_live(kept->child.get()));
        EXPECT_EQ(gc_list_counts().free_, 0);
    }
}

TEST_F(Collector, InconsistentFreeCountIsReportedAndReset) {
    ASSERT_EQ(gc_list_counts().free_, 0);
    gc_free_bytes = 123;
    testing::internal::CaptureStdout();
    new Object();
    std::string out = testing::internal::GetCapturedStdout();
    // The C library's %p: with 0x on Linux, bare digits on Windows.
    EXPECT_TRUE(std::regex_match(out, std::regex("ERROR:p=(0x)?[0-9a-fA-F]+ gc_free_bytes=123\n"))) << out;
    EXPECT_EQ(gc_free_bytes, 0);
}

TEST_F(Collector, StaticEmptyArraysAreNeverQueuedOrSwept) {
    auto* empty = Array<Int>().block();
    Global<Array<Int>> held = Array<Int>(0);
    Global<Array<Array<Int>>> nested = Array<Array<Int>>(3);  // elements are the empty block
    Global<Array<Object*>> objects = Array<Object*>(0);
    auto check = [&] {
        EXPECT_EQ(empty->flags, 3u);
        EXPECT_EQ(empty->succ, nullptr);
        EXPECT_EQ(empty->pred, nullptr);
        EXPECT_EQ(objects.get().block()->flags, 3u);
        EXPECT_FALSE(gc_is_live(empty));
    };
    check();
    for (int round = 0; round < 3; ++round) {
        Churn(kFullGrowth + 8);
        gc_step();
        gc_collect_all();
        check();
    }
    EXPECT_EQ(held.get().block(), empty);
    EXPECT_EQ(nested.get()[2].block(), empty);
    EXPECT_EQ(nested.get()[2].Length(), 0);
}

TEST(ObjectBase, IdentityCompareAndDebugText) {
    Object* a = new Object();
    Object* b = new Object();
    EXPECT_TRUE(a->Equals(a));
    EXPECT_FALSE(a->Equals(b));
    EXPECT_EQ(a->Compare(b), static_cast<Int>(reinterpret_cast<std::intptr_t>(a) - reinterpret_cast<std::intptr_t>(b)));
    EXPECT_EQ(a->Compare(a), 0);
    EXPECT_EQ(a->DebugText(), String("+Object\n"));
}

}  // namespace
