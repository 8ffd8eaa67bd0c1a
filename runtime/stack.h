// Stack<T>: an array-backed stack that grows by length * 2 + 10.
// Top and Pop do not check for an empty stack; callers test Length first.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"

template <class T>
class Stack : public Object {
public:
    Int Length() const { return length_; }
    Bool IsEmpty() const { return length_ == 0; }
    Int Push(T value) {
        if (length_ == data_.Length()) data_ = data_.Resize(length_ * 2 + 10);
        data_[length_] = value;
        ++length_;
        return 0;
    }
    Int PushAll(const Array<T>& values, Int offset, Int count) {
        for (Int i = 0; i < count; ++i) Push(values[offset + i]);
        return 0;
    }
    Int PushAll(const Array<T>& values, Int offset = 0) {
        return PushAll(values, offset, values.Length() - offset);
    }
    T Top() const { return data_[length_ - 1]; }
    /// The popped slot keeps its reference until overwritten.
    T Pop() {
        --length_;
        return data_[length_];
    }
    /// Element [index] from the bottom.
    T Get(Int index) const { return data_[index]; }
    Int Clear() {
        length_ = 0;
        return 0;
    }
    /// Capacity of the backing array, for tests of the growth rule.
    Int Capacity() const { return data_.Length(); }

    void Mark() override { gc_mark(data_); }

private:
    Array<T> data_;
    Int length_ = 0;
};
