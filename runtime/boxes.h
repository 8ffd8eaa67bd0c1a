// Boxed values: an Int, Float or String held as an object.
#pragma once

#include "runtime/gc.h"
#include "runtime/text.h"

class IntObject : public Object {
public:
    explicit IntObject(Int value) : value(value) {}
    Int ToInt() const { return value; }
    Int value;
};

class FloatObject : public Object {
public:
    explicit FloatObject(Float value) : value(value) {}
    Float ToFloat() const { return value; }
    /// Truncated toward zero.
    Int ToInt() const { return static_cast<Int>(value); }
    Float value;
};

class StringObject : public Object {
public:
    explicit StringObject(const String& value) : value(value) {}
    String ToString() const { return value; }
    String value;
};
