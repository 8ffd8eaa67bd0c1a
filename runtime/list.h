// List<T>: a circular doubly linked list with a sentinel head. Enumerators
// survive the removal of the node they just handed out (or the next one),
// because a removed node keeps its own links.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

template <class T>
class List : public Object {
public:
    class Node : public Object {
    public:
        Ref<Node> succ;
        Ref<Node> pred;
        Slot<T> data{};

        /// Unlinks the node; its own links stay so enumerators can step on.
        Int Remove() {
            pred->succ = succ.get();
            succ->pred = pred.get();
            return 0;
        }
        T Value() const { return data; }
        void Mark() override {
            gc_mark(succ);
            gc_mark(pred);
            gc_mark(data);
        }
    };

    /// The enumerator object the language hands out.
    class Enumerator : public Object {
    public:
        Enumerator(List* list) : list_(list), current_(list->head_->succ.get()) {}
        Bool HasNext() {
            while (current_->succ->pred.get() != current_.get()) current_ = current_->succ.get();
            return current_.get() != list_->head_.get();
        }
        T NextObject() {
            T data = current_->data;
            current_ = current_->succ.get();
            return data;
        }
        void Mark() override {
            gc_mark(list_);
            gc_mark(current_);
        }

    private:
        Ref<List> list_;
        Ref<Node> current_;
    };

    /// A stack iterator with the enumerator's removal rules, for range-for.
    class Iterator {
    public:
        Iterator(Node* current, Node* head) : current_(current), head_(head) { settle(); }
        T operator*() const { return current_->data; }
        Iterator& operator++() {
            current_ = current_->succ.get();
            settle();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return current_ != other.current_; }
        bool operator==(const Iterator& other) const { return current_ == other.current_; }

    private:
        void settle() {
            while (current_ != head_ && current_->succ->pred.get() != current_) current_ = current_->succ.get();
        }
        Node* current_;
        Node* head_;
    };

    List() {
        Node* head = new Node();
        head->succ = head;
        head->pred = head;
        head_ = head;
    }

    /// A new node at the end; returns it.
    Node* AddLast(T value) {
        Node* node = new Node();
        node->data = value;
        node->succ = head_.get();
        node->pred = head_->pred.get();
        head_->pred->succ = node;
        head_->pred = node;
        return node;
    }
    /// A new node at the front; returns it.
    Node* AddFirst(T value) {
        Node* node = new Node();
        node->data = value;
        node->pred = head_.get();
        node->succ = head_->succ.get();
        head_->succ->pred = node;
        head_->succ = node;
        return node;
    }
    Bool IsEmpty() const { return head_->succ.get() == head_.get(); }
    /// Walks the list: no count is kept.
    Int Count() const {
        Int n = 0;
        for (Node* node = head_->succ; node != head_.get(); node = node->succ) ++n;
        return n;
    }
    /// Removes node by node, so a running enumeration ends instead of
    /// walking on through the cleared nodes.
    Int Clear() {
        while (head_->succ.get() != head_.get()) head_->succ->Remove();
        return 0;
    }
    Array<T> ToArray() const {
        Array<T> out(Count());
        Int i = 0;
        for (Node* node = head_->succ; node != head_.get(); node = node->succ) out[i++] = node->data;
        return out;
    }
    using Object::Equals;
    /// Element equality used by removal: identity for objects, text for strings.
    virtual Bool Equals(const T& a, const T& b) { return a == b; }
    Bool Contains(const T& value) {
        for (Node* node = head_->succ; node != head_.get(); node = node->succ)
            if (Equals(node->data, value)) return true;
        return false;
    }
    /// Removes every node whose element equals [value].
    Int RemoveEach(const T& value) {
        Node* node = head_->succ;
        while (node != head_.get()) {
            Node* next = node->succ;
            if (Equals(node->data, value)) node->Remove();
            node = next;
        }
        return 0;
    }
    Int Remove(const T& value) { return RemoveEach(value); }
    /// The first element, removed; the list must not be empty.
    T RemoveFirst() {
        Node* node = head_->succ;
        T data = node->data;
        node->Remove();
        return data;
    }
    T RemoveLast() {
        Node* node = head_->pred;
        T data = node->data;
        node->Remove();
        return data;
    }
    T First() const { return head_->succ->data; }
    T Last() const { return head_->pred->data; }
    Node* FirstNode() const { return head_->succ.get() == head_.get() ? nullptr : head_->succ.get(); }
    Node* HeadNode() const { return head_.get(); }

    Enumerator* ObjectEnumerator() { return new Enumerator(this); }
    Iterator begin() const { return Iterator(head_->succ.get(), head_.get()); }
    Iterator end() const { return Iterator(head_.get(), head_.get()); }

    void Mark() override { gc_mark(head_); }

private:
    Ref<Node> head_;
};

/// The list of text lines.
class StringList : public List<String> {
public:
    /// The lines joined with [sep] between each two.
    String Join(const String& sep) const { return sep.Join(ToArray()); }
};
