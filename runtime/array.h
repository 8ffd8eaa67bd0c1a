// Array<T>: a shared reference to a managed block of T. Length 0 is one
// static, permanently coloured block per element type; new elements are zero.
// Indices are not checked: keeping them in range is the caller's duty.
#pragma once

#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "runtime/gc.h"

template <class T> class Array;

/// Element types whose blocks mark their elements: objects and arrays.
template <class T> struct gc_is_ref : std::false_type {};
template <class T> struct gc_is_ref<T*> : std::true_type {};
template <class T> struct gc_is_ref<Array<T>> : std::true_type {};

/// The block behind an Array: collector header, length, elements inline.
template <class T>
struct ArrayBlock final : gc_object {
    using Elem = Slot<T>;
    Int length;

    Elem* data() { return reinterpret_cast<Elem*>(reinterpret_cast<char*>(this) + elements_offset()); }
    static constexpr std::size_t elements_offset() {
        return (sizeof(ArrayBlock) + alignof(Elem) - 1) / alignof(Elem) * alignof(Elem);
    }

    explicit ArrayBlock(Int n) : length(n) {
        Elem* e = data();
        for (Int i = 0; i < n; ++i) ::new (static_cast<void*>(e + i)) Elem();
    }
    ~ArrayBlock() override {
        if constexpr (!std::is_trivially_destructible_v<Elem>) {
            Elem* e = data();
            for (Int i = 0; i < length; ++i) e[i].~Elem();
        }
    }
    void Mark() override {
        if constexpr (gc_is_ref<T>::value) {
            Elem* e = data();
            for (Int i = 0; i < length; ++i) gc_mark(e[i]);
        }
    }

    /// The shared empty block of this element type: flags 3, never collected.
    static ArrayBlock* Empty() {
        alignas(ArrayBlock) static unsigned char storage[sizeof(ArrayBlock)];
        static ArrayBlock* empty = [] {
            auto* b = ::new (static_cast<void*>(storage)) ArrayBlock(0);
            b->succ = b->pred = nullptr;
            b->flags = 3;
            return b;
        }();
        return empty;
    }
};

template <class T>
class Array {
public:
    using Elem = Slot<T>;
    using Block = ArrayBlock<T>;

    Array() noexcept : block_(Block::Empty()) {}
    /// n zero elements; n = 0 gives the shared empty block.
    explicit Array(Int n) : block_(n > 0 ? make(n) : Block::Empty()) {}
    Array(std::nullptr_t) noexcept : block_(Block::Empty()) {}
    Array(const Array& other) : block_(other.block_) { gc_mark_queued(block_); }
    Array& operator=(const Array& other) {
        block_ = other.block_;
        gc_mark_queued(block_);
        return *this;
    }
    /// An array holding the given values in order.
    Array(std::initializer_list<T> values) : Array(static_cast<Int>(values.size())) {
        Int i = 0;
        for (const T& v : values) (*this)[i++] = v;
    }

    Int Length() const { return block_->length; }
    Elem& operator[](Int index) const { return block_->data()[index]; }
    Elem* Data() const { return block_->data(); }
    Elem* begin() const { return block_->data(); }
    Elem* end() const { return block_->data() + block_->length; }

    /// A new array of n elements: the first min(n, Length) copied, the rest zero.
    Array Resize(Int n) const {
        if (n < 1) return Array();
        Array out(n);
        Int keep = n < Length() ? n : Length();
        for (Int i = 0; i < keep; ++i) out[i] = (*this)[i];
        return out;
    }

    Block* block() const { return block_; }
    friend bool operator==(const Array& a, const Array& b) { return a.block_ == b.block_; }
    friend bool operator!=(const Array& a, const Array& b) { return a.block_ != b.block_; }

private:
    static Block* make(Int n) {
        std::size_t size = Block::elements_offset() + sizeof(Elem) * static_cast<std::size_t>(n);
        return ::new (gc_allocate(size)) Block(n);
    }
    Block* block_;
};

template <class T> inline void gc_mark(const Array<T>& a) { gc_mark_field(a.block()); }
