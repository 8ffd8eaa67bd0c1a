// The managed object model: the collector header, Object, the write barrier
// types (Ref, Global) and the incremental mark-and-sweep collector.
//
// Invariants, in the order the collector relies on them:
//  * Tri-colour rule: while a cycle is marking, a black object (on the marked
//    list) never refers to a white one (colour == gc_markbit). Every store of a
//    managed reference into a field, global or array element runs the barrier,
//    which turns a white target grey (queued list). Ref<T>, Global<T> and
//    Array<T> carry that barrier in their assignment, so game code cannot
//    forget it.
//  * Safe points: gc_step runs only between framework callbacks, when no
//    managed code is on the stack. Globals (Global<T>) are the only roots;
//    locals of a callback are never scanned and stay valid until it returns.
//  * Every class with reference fields overrides Mark and passes each field to
//    gc_mark; the verifying build (GRAVENHULL_VERIFY_GC) checks this by
//    scanning black objects for pointers to white ones.
//
// Objects are created with plain `new T(...)` (gc_object routes it to
// gc_allocate) and never deleted by their users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

using Int = std::int32_t;
using Float = float;
using Bool = bool;

class String;
struct gc_object;

/// Writes the header of a block that gc_allocate handed out and links it into
/// the unmarked list; does nothing for objects that did not come from it.
void gc_adopt(gc_object* block) noexcept;

struct gc_object {
    // The vtable pointer comes first (the "class" field); then the list links
    // and the flags word. They are written by this constructor, not by
    // gc_allocate: `new T()` of a class without a user-written constructor
    // zero-fills the whole object, header included, before any constructor
    // runs, so a header written at allocation would be wiped.
    gc_object* succ;
    gc_object* pred;
    std::uint32_t flags;  // bits 0-1 colour, bits 3-31 block size in bytes

    gc_object() noexcept { gc_adopt(this); }
    gc_object(const gc_object&) = delete;
    gc_object& operator=(const gc_object&) = delete;
    virtual ~gc_object() {}
    /// Queues every managed reference this object holds (see gc_mark).
    virtual void Mark() {}

    static void* operator new(std::size_t size);
    // Only reached if a constructor throws; managed objects are otherwise
    // destroyed by the collector alone.
    static void operator delete(void*) noexcept {}
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

/// Root class of every class of the game, the framework and the host.
class Object : public gc_object {
public:
    /// Identity unless a class says otherwise.
    virtual Bool Equals(Object* other);
    /// Difference of the two addresses.
    virtual Int Compare(Object* other);
    /// Text shown for this object by the debug stop.
    virtual String DebugText();
};

// ---- collector state -------------------------------------------------------

/// The colour that means white in the current cycle (0 or 1).
extern int gc_markbit;
/// Bytes of the objects waiting on the free list.
extern Int gc_free_bytes;

/// Counters for tests and benchmarks; all in bytes unless named otherwise.
struct gc_stats_t {
    std::int64_t allocated;        // objects not on the free list
    std::int64_t marked;           // bytes marked in this cycle
    std::int64_t marked_objects;   // objects marked in this cycle
    std::int64_t last_sweep_level; // allocated bytes right after the last sweep
    std::int64_t sweeps;           // sweeps since start-up
    std::int64_t destroyed;        // objects destroyed since start-up
    std::int64_t heap_allocs;      // blocks taken from the C heap
};
gc_stats_t gc_stats();

/// Number of objects on each list, for tests (walks the lists).
struct gc_list_counts_t { Int unmarked, queued, marked, free_; };
gc_list_counts_t gc_list_counts();

/// Makes the four lists empty; runs on first use if start-up has not.
void gc_init();
/// A block of at least [size] bytes for an object about to be constructed;
/// destroys at least as many bytes of garbage first.
void* gc_allocate(std::size_t size);
/// Returns the block of a destroyed object to the size-class cache or heap.
void gc_release(gc_object* block, std::uint32_t size);
/// The barrier's slow path: moves a white object to the queued list.
void gc_mark_queued_slow(gc_object* p);
/// Marks a white object black at once and runs its Mark.
void gc_mark_now(gc_object* p);
/// Queues every root (every Global).
void gc_mark_roots();
/// One bounded collection step: the safe point after each callback.
void gc_step();
/// Finishes marking, sweeps and destroys all garbage: for shut-down and tests.
void gc_collect_all();
/// True in the verifying build.
bool gc_verifying();
/// Destroys every object on the free list at once (tests, shut-down).
void gc_flush_free_list();
/// True when [p] is a managed object that has not been destroyed yet. Walks
/// every list, so it is for the debug stop and tests, not for game code.
bool gc_is_live(const void* p);

/// Pattern written over destroyed blocks by the verifying collector.
constexpr std::uint32_t gc_poison = 0xDADADADAu;
/// Reports a reference to a destroyed object (verifying collector only).
[[noreturn]] void gc_report_dangling(const gc_object* p);

/// The write barrier and the marking step of Mark methods: a white object
/// turns grey. The test is inline, the list move out of line.
inline void gc_mark_queued(const gc_object* p) {
#ifdef GRAVENHULL_VERIFY_GC
    if (p && p->flags == gc_poison) gc_report_dangling(p);
#endif
    if (p && static_cast<int>(p->flags & 3) == gc_markbit)
        gc_mark_queued_slow(const_cast<gc_object*>(p));
}

// ---- references with a barrier ---------------------------------------------

/// A managed reference held in a field or array element. Assignment runs the
/// write barrier; reading is a plain pointer.
template <class T>
class Ref {
public:
    Ref() noexcept : p_(nullptr) {}
    Ref(std::nullptr_t) noexcept : p_(nullptr) {}
    Ref(T* p) : p_(p) { barrier(); }
    Ref(const Ref& other) : p_(other.p_) { barrier(); }
    Ref& operator=(T* p) { p_ = p; barrier(); return *this; }
    Ref& operator=(const Ref& other) { p_ = other.p_; barrier(); return *this; }
    Ref& operator=(std::nullptr_t) { p_ = nullptr; return *this; }

    T* get() const { return p_; }
    operator T*() const { return p_; }
    T* operator->() const {
#ifdef GRAVENHULL_VERIFY_GC
        if (p_ && reinterpret_cast<const gc_object*>(p_)->flags == gc_poison)
            gc_report_dangling(reinterpret_cast<const gc_object*>(p_));
#endif
        return p_;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    void barrier() const { gc_mark_queued(static_cast<const gc_object*>(p_)); }
    T* p_;
};

template <class T> class Array;

/// The storage of a value of type T inside the managed heap: references get a
/// barrier, everything else is stored as it is.
template <class T> struct gc_slot { using type = T; };
template <class T> struct gc_slot<T*> { using type = Ref<T>; };
template <class T> using Slot = typename gc_slot<T>::type;

// While a step scans objects, the fields their Mark methods pass on wait in
// this short ring: each is prefetched when it enters and looked at when it
// leaves, so the cache misses of several fields overlap instead of following
// one another. A white field that leaves the ring is marked at once (scanned
// while its block is still in the cache) unless the step is at its limit or
// such marks are nested too deep; then it is queued. The step empties the
// ring before it returns, so between safe points every field is grey or
// black exactly as if it had been queued at once.
constexpr unsigned gc_trace_ring_size = 32;
extern bool gc_tracing;
extern unsigned gc_trace_next;
extern const gc_object* gc_trace_ring[gc_trace_ring_size];
/// A white field leaving the ring: marks it now or queues it.
void gc_trace_white(gc_object* p);

/// The marking step of Mark methods: [p] turns grey or black if it is white.
inline void gc_mark_field(const gc_object* p) {
    if (!p) return;
    if (!gc_tracing) {
        gc_mark_queued(p);
        return;
    }
    __builtin_prefetch(p, 1);
    unsigned slot = gc_trace_next++ % gc_trace_ring_size;
    const gc_object* oldest = gc_trace_ring[slot];
    gc_trace_ring[slot] = p;
    if (!oldest) return;
#ifdef GRAVENHULL_VERIFY_GC
    if (oldest->flags == gc_poison) gc_report_dangling(oldest);
#endif
    if (static_cast<int>(oldest->flags & 3) == gc_markbit) gc_trace_white(const_cast<gc_object*>(oldest));
}

// gc_mark queues whatever managed reference a slot holds; other values are
// ignored, so generic containers can mark any element type.
template <class T> inline void gc_mark(const T&) {}
template <class T> inline void gc_mark(const Ref<T>& r) { gc_mark_field(static_cast<const gc_object*>(r.get())); }
inline void gc_mark(const gc_object* p) { gc_mark_field(p); }

// ---- roots -----------------------------------------------------------------

/// A root of the collector. Globals register themselves on construction and
/// leave on destruction (tests use local roots to pin objects).
class gc_root {
public:
    gc_root();
    virtual ~gc_root();
    gc_root(const gc_root&) = delete;
    gc_root& operator=(const gc_root&) = delete;
    virtual void mark_root() const = 0;

private:
    friend void gc_mark_roots();
    gc_root* next_;
    gc_root* prev_;
};

/// A global variable of a managed type: T is a pointer to a class or an Array.
template <class T>
class Global : public gc_root {
public:
    Global() = default;
    Global(const T& value) : value_(value) {}
    Global& operator=(const T& value) { value_ = value; return *this; }
    Global& operator=(std::nullptr_t) { value_ = nullptr; return *this; }
    operator T() const { return value_; }
    T get() const { return value_; }
    decltype(auto) operator->() const {
        if constexpr (std::is_pointer_v<T>) return static_cast<T>(value_);
        else return &value_;
    }
    void mark_root() const override { gc_mark(value_); }

private:
    Slot<T> value_{};
};

/// Runs [fn] once the collector is set up, before the roots are first marked:
/// the initialisers of module globals that hold objects.
struct GlobalInit {
    explicit GlobalInit(void (*fn)());
};
/// Runs every registered global initialiser (once).
void gc_run_global_inits();
