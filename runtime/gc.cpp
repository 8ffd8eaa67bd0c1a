// The incremental collector: four lists, colours by a flipping mark bit,
// bounded marking steps, constant-time sweeps and lazy destruction inside
// allocations. The verifying build adds a full collection at every safe
// point, poisoned and quarantined blocks and a black-to-white heap check.
#include "runtime/gc.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "runtime/report.h"

int gc_markbit = 1;
Int gc_free_bytes = 0;
bool gc_tracing = false;
unsigned gc_trace_next = 0;
const gc_object* gc_trace_ring[gc_trace_ring_size];

namespace {

constexpr std::int64_t kMarkStep = 2500;
constexpr std::int64_t kFullGrowth = 0x400000;
constexpr std::uint32_t kCacheLimit = 64;

// The list sentinels; their flags are the permanent colour.
gc_object gc_free_list;
gc_object gc_marked_list;
gc_object gc_unmarked_list;
gc_object gc_queued_list;

gc_object* gc_size_cache[kCacheLimit / 8];

bool gc_ready = false;
std::int64_t gc_allocated = 0;
std::int64_t gc_marked = 0;
std::int64_t gc_marked_objects = 0;
std::int64_t gc_last_sweep = 0;
std::int64_t gc_sweeps = 0;
std::int64_t gc_destroyed = 0;
std::int64_t gc_heap_allocs = 0;

gc_root* gc_roots = nullptr;

// Blocks handed out by gc_allocate whose gc_object constructor has not run
// yet, with their sizes. Nested creations (`new A(new B())` allocates A, then
// B, then constructs B, then A) make this a short stack, searched from the top.
struct Pending {
    gc_object* block;
    std::uint32_t size;
};
constexpr int kMaxPending = 64;
Pending gc_pending[kMaxPending];
int gc_pending_count = 0;

constexpr int kMaxGlobalInits = 512;
void (*gc_global_inits[kMaxGlobalInits])();
int gc_global_init_count = 0;
bool gc_global_inits_done = false;

#ifdef GRAVENHULL_VERIFY_GC
constexpr bool kVerify = true;
#else
constexpr bool kVerify = false;
#endif

// Verifying build: every live block (for the heap check) and the blocks that
// were destroyed recently, kept poisoned and out of reuse.
std::unordered_set<const gc_object*>& live_blocks() {
    static auto* set = new std::unordered_set<const gc_object*>();
    return *set;
}
struct Quarantined {
    gc_object* block;
    std::uint32_t size;
};
std::deque<Quarantined>& quarantine() {
    static auto* q = new std::deque<Quarantined>();
    return *q;
}
std::int64_t quarantine_bytes = 0;
constexpr std::int64_t kQuarantineBytes = 16 << 20;

inline std::uint32_t block_size(const gc_object* o) { return o->flags & ~7u; }
inline bool is_empty(const gc_object& list) { return list.succ == &list; }
inline void make_empty(gc_object& list) { list.succ = list.pred = &list; }

inline void unlink(gc_object* o) {
    o->pred->succ = o->succ;
    o->succ->pred = o->pred;
}

inline void append(gc_object& list, gc_object* o) {
    o->succ = &list;
    o->pred = list.pred;
    list.pred->succ = o;
    list.pred = o;
}

// The queued list's objects in list order, as an array. A step scans them
// from the head; following the list's links to prefetch would wait on each
// link in turn, while this array names the blocks kDistance ahead at once.
// Objects join the queued list only at its tail and leave it only at its
// head, and this copy follows both moves. It is plain memory that is never
// freed, so barriers run by static constructors and destructors find it
// usable.
class QueuedOrder {
public:
    void Push(gc_object* o) {
        if (size_ == capacity_) Grow();
        order_[size_++] = o;
    }
    /// The head left the queued list; prefetches the block kDistance behind it.
    void Pop() {
        if (++head_ == size_) {
            Clear();
            return;
        }
        if (head_ + kDistance < size_) {
            const char* ahead = reinterpret_cast<const char*>(order_[head_ + kDistance]);
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 56, 1);
        }
    }
    void Clear() { head_ = size_ = 0; }

private:
    void Grow() {
        std::size_t capacity = capacity_ ? capacity_ * 2 : 1024;
        void* grown = std::realloc(order_, capacity * sizeof *order_);
        if (!grown) zolvan_runtime_error("Out of memory");
        order_ = static_cast<gc_object**>(grown);
        capacity_ = capacity;
    }
    static constexpr std::size_t kDistance = 16;
    gc_object** order_ = nullptr;
    std::size_t head_ = 0, size_ = 0, capacity_ = 0;
};

QueuedOrder queued_order;

// Moves every object of [from] to the tail of [to]; [from] ends empty.
void splice(gc_object& from, gc_object& to) {
    if (is_empty(from)) return;
    gc_object* first = from.succ;
    gc_object* last = from.pred;
    first->pred = to.pred;
    to.pred->succ = first;
    last->succ = &to;
    to.pred = last;
    make_empty(from);
}

void return_block(gc_object* block, std::uint32_t size) {
    if (size < kCacheLimit) {
        block->succ = gc_size_cache[size / 8];
        gc_size_cache[size / 8] = block;
    } else {
        std::free(block);
    }
}

void destroy(gc_object* o);

// Destroys the first object of the free list.
void destroy_first_free() {
    gc_object* o = gc_free_list.succ;
    unlink(o);
    destroy(o);
}

// Runs the deleting destructor of a collected object.
void destroy(gc_object* o) {
    std::uint32_t size = block_size(o);
    if (kVerify) live_blocks().erase(o);
    o->~gc_object();
    gc_release(o, size);
    ++gc_destroyed;
}

// Lazy destruction: destroys free-list objects until at least [size] bytes
// were returned or the list is used up.
void destroy_garbage(std::uint32_t size) {
    const Int target = gc_free_bytes - static_cast<Int>(size);
    while (gc_free_bytes > target) {
        if (is_empty(gc_free_list)) {
            std::printf("ERROR:p=%p gc_free_bytes=%i\n", static_cast<void*>(gc_free_list.succ), gc_free_bytes);
            std::fflush(stdout);
            gc_free_bytes = 0;
            return;
        }
        destroy_first_free();
        if (gc_free_bytes == 0) return;
    }
}

// Queues every field still waiting in the prefetch ring, oldest first.
void drain_trace_ring() {
    for (unsigned i = 0; i < gc_trace_ring_size; ++i) {
        const gc_object*& slot = gc_trace_ring[(gc_trace_next + i) % gc_trace_ring_size];
        if (!slot) continue;
        const gc_object* p = slot;
        slot = nullptr;
        gc_mark_queued(p);
    }
}

// The limit of the step that is scanning, and how deep immediate marks from
// the trace ring are nested in one another's Mark methods.
std::int64_t trace_limit = 0;
int trace_depth = 0;
constexpr int kTraceDepth = 16;

// White to black: moves [p] to the marked list, counts it and scans it.
void mark_black(gc_object* p) {
    p->flags ^= 1;
    unlink(p);
    append(gc_marked_list, p);
    gc_marked += block_size(p);
    ++gc_marked_objects;
    p->Mark();
}

// Marks queued objects until the queue is empty or [limit] objects are marked.
void mark_until(std::int64_t limit) {
    trace_limit = limit;
    gc_tracing = true;
    while (gc_marked_objects < limit) {
        if (is_empty(gc_queued_list)) {
            drain_trace_ring();
            if (is_empty(gc_queued_list)) break;
        }
        gc_object* o = gc_queued_list.succ;
        ++gc_marked_objects;
        unlink(o);
        append(gc_marked_list, o);
        queued_order.Pop();
        gc_marked += block_size(o);
        o->Mark();
    }
    gc_tracing = false;
    drain_trace_ring();
}

// Unmarked objects become garbage; marked ones turn white by the flip.
void sweep() {
    gc_markbit ^= 1;
    splice(gc_unmarked_list, gc_free_list);
    gc_free_bytes += static_cast<Int>(gc_allocated - gc_marked);
    splice(gc_marked_list, gc_unmarked_list);
    gc_allocated = gc_marked;
    gc_marked = 0;
    gc_marked_objects = 0;
    ++gc_sweeps;
    gc_mark_roots();
    gc_last_sweep = gc_allocated;
}

// After a complete mark no black object may refer to a white one. Scans each
// black object's fields word by word for addresses of live white objects, so
// a field missing from a Mark method or a store that skipped the barrier is
// found at the safe point after it happened.
std::string class_name(const gc_object* o) {
    const char* mangled = typeid(*o).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

// Turns the grey and black objects of the cycle in progress white again and
// queues the roots: the cycle restarts as if the last sweep had just run.
void restart_cycle() {
    for (gc_object* list : {&gc_queued_list, &gc_marked_list}) {
        for (gc_object* o = list->succ; o != list; o = o->succ) o->flags ^= 1;
        splice(*list, gc_unmarked_list);
    }
    queued_order.Clear();
    gc_marked = 0;
    gc_marked_objects = 0;
    gc_mark_roots();
}

void heap_check() {
    const auto& live = live_blocks();
    for (gc_object* o = gc_marked_list.succ; o != &gc_marked_list; o = o->succ) {
        std::uint32_t size = block_size(o);
        const char* base = reinterpret_cast<const char*>(o);
        for (std::uint32_t at = sizeof(gc_object); at + sizeof(void*) <= size; at += sizeof(void*)) {
            const gc_object* target;
            std::memcpy(&target, base + at, sizeof target);
            if (!live.count(target)) continue;
            if (static_cast<int>(target->flags & 3) != gc_markbit) continue;
            char message[512];
            std::snprintf(message, sizeof message,
                          "Heap check: black %s at %p refers to white %s at %p (offset %u)",
                          class_name(o).c_str(), static_cast<const void*>(o),
                          class_name(target).c_str(), static_cast<const void*>(target), at);
            zolvan_runtime_error(message);
        }
    }
}

// A full collection with a check on each side of the sweep. Every step ends
// with everything reachable black, so at the next step:
//  * the first check, after draining what the barrier queued, finds stores
//    made since then that skipped the barrier;
//  * the second, after a fresh trace from the roots, finds fields that a Mark
//    method forgot (their targets stay white behind a black holder).
// The sweep always runs, even with nothing to free, so every step starts a
// new cycle; otherwise a heap without garbage would never be traced again.
void verify_step() {
    constexpr std::int64_t all = std::numeric_limits<std::int64_t>::max();
    mark_until(all);
    heap_check();
    sweep();
    gc_flush_free_list();
    mark_until(all);
    heap_check();
}

}  // namespace

void gc_init() {
    if (gc_ready) return;
    gc_ready = true;
    for (gc_object* list : {&gc_free_list, &gc_marked_list, &gc_unmarked_list, &gc_queued_list}) {
        make_empty(*list);
        list->flags = 3;
    }
}

void* gc_allocate(std::size_t request) {
    if (!gc_ready) gc_init();
    std::uint32_t size = static_cast<std::uint32_t>((request + 7) & ~static_cast<std::size_t>(7));

    if (gc_free_bytes != 0) destroy_garbage(size);

    gc_object* block = nullptr;
    if (size < kCacheLimit && gc_size_cache[size / 8]) {
        block = gc_size_cache[size / 8];
        gc_size_cache[size / 8] = block->succ;
    } else {
        block = static_cast<gc_object*>(std::malloc(size));
        if (!block) zolvan_runtime_error("Out of memory");
        ++gc_heap_allocs;
    }
    if (gc_pending_count == kMaxPending) zolvan_runtime_error("Too many objects under construction");
    gc_pending[gc_pending_count++] = {block, size};
    gc_allocated += size;
    if (kVerify) {
        // The heap check reads every word of a black block, padding included;
        // a reused block could otherwise show an old pointer in the padding
        // after a Bool field and be reported as a missed barrier.
        std::memset(static_cast<void*>(block), 0, size);
        live_blocks().insert(block);
    }
    return block;
}

void gc_adopt(gc_object* block) noexcept {
    // Nearly always the block allocated last.
    if (gc_pending_count > 0 && gc_pending[gc_pending_count - 1].block == block) {
        std::uint32_t size = gc_pending[--gc_pending_count].size;
        block->flags = static_cast<std::uint32_t>(gc_markbit) | size;
        append(gc_unmarked_list, block);
        return;
    }
    for (int i = gc_pending_count - 2; i >= 0; --i) {
        if (gc_pending[i].block != block) continue;
        std::uint32_t size = gc_pending[i].size;
        for (int j = i + 1; j < gc_pending_count; ++j) gc_pending[j - 1] = gc_pending[j];
        --gc_pending_count;
        block->flags = static_cast<std::uint32_t>(gc_markbit) | size;
        append(gc_unmarked_list, block);
        return;
    }
}

void gc_release(gc_object* block, std::uint32_t size) {
    gc_free_bytes -= static_cast<Int>(size);
    if (!kVerify) {
        return_block(block, size);
        return;
    }
    std::memset(static_cast<void*>(block), 0xDA, size);
    quarantine().push_back({block, size});
    quarantine_bytes += size;
    while (quarantine_bytes > kQuarantineBytes) {
        Quarantined q = quarantine().front();
        quarantine().pop_front();
        quarantine_bytes -= q.size;
        return_block(q.block, q.size);
    }
}

void gc_mark_queued_slow(gc_object* p) {
    p->flags ^= 1;
    unlink(p);
    append(gc_queued_list, p);
    queued_order.Push(p);
}

void gc_mark_now(gc_object* p) {
    if (!p || static_cast<int>(p->flags & 3) != gc_markbit) return;
    mark_black(p);
}

void gc_trace_white(gc_object* p) {
    if (trace_depth >= kTraceDepth || gc_marked_objects >= trace_limit) {
        gc_mark_queued_slow(p);
        return;
    }
    ++trace_depth;
    mark_black(p);
    --trace_depth;
}

void gc_mark_roots() {
    for (gc_root* r = gc_roots; r; r = r->next_) r->mark_root();
}

void gc_step() {
    if (!gc_ready) gc_init();
    if (kVerify) {
        verify_step();
        return;
    }
    bool full = gc_allocated - gc_last_sweep > kFullGrowth;
    std::int64_t limit = full ? std::numeric_limits<std::int64_t>::max() : gc_marked_objects + kMarkStep;
    mark_until(limit);
    if (!full) return;
    if (is_empty(gc_unmarked_list)) return;
    sweep();
}

void gc_flush_free_list() {
    if (!gc_ready) return;
    while (!is_empty(gc_free_list)) destroy_first_free();
}

void gc_collect_all() {
    if (!gc_ready) gc_init();
    constexpr std::int64_t all = std::numeric_limits<std::int64_t>::max();
    if (kVerify) {
        // Check the cycle in progress before it is thrown away.
        mark_until(all);
        heap_check();
    }
    // The cycle in progress may hold objects that were marked and have died
    // since; restarting it from the roots keeps only what is reachable now,
    // in one trace. The sweep runs even with nothing white, so every call
    // leaves a fresh cycle behind.
    restart_cycle();
    mark_until(all);
    if (kVerify) heap_check();
    sweep();
    gc_flush_free_list();
    if (kVerify) mark_until(std::numeric_limits<std::int64_t>::max());
}

bool gc_verifying() { return kVerify; }

bool gc_is_live(const void* p) {
    if (!gc_ready || !p) return false;
    for (const gc_object* list : {&gc_unmarked_list, &gc_queued_list, &gc_marked_list, &gc_free_list})
        for (const gc_object* o = list->succ; o != list; o = o->succ)
            if (o == p) return true;
    return false;
}

gc_stats_t gc_stats() {
    return {gc_allocated, gc_marked, gc_marked_objects, gc_last_sweep, gc_sweeps, gc_destroyed, gc_heap_allocs};
}

gc_list_counts_t gc_list_counts() {
    auto count = [](const gc_object& list) {
        Int n = 0;
        if (!gc_ready) return n;
        for (const gc_object* o = list.succ; o != &list; o = o->succ) ++n;
        return n;
    };
    return {count(gc_unmarked_list), count(gc_queued_list), count(gc_marked_list), count(gc_free_list)};
}

void gc_report_dangling(const gc_object* p) {
    char message[128];
    std::snprintf(message, sizeof message, "Use of a collected object at %p", static_cast<const void*>(p));
    zolvan_runtime_error(message);
}

void* gc_object::operator new(std::size_t size) { return gc_allocate(size); }

gc_root::gc_root() : next_(gc_roots), prev_(nullptr) {
    if (gc_roots) gc_roots->prev_ = this;
    gc_roots = this;
}

gc_root::~gc_root() {
    if (prev_) prev_->next_ = next_;
    else gc_roots = next_;
    if (next_) next_->prev_ = prev_;
}

GlobalInit::GlobalInit(void (*fn)()) {
    if (gc_global_init_count < kMaxGlobalInits) gc_global_inits[gc_global_init_count++] = fn;
}

void gc_run_global_inits() {
    if (gc_global_inits_done) return;
    gc_global_inits_done = true;
    for (int i = 0; i < gc_global_init_count; ++i) gc_global_inits[i]();
}

Bool Object::Equals(Object* other) { return other == this; }

Int Object::Compare(Object* other) {
    return static_cast<Int>(reinterpret_cast<std::intptr_t>(this) - reinterpret_cast<std::intptr_t>(other));
}

