// Map<K, V>: an ordered map on a red-black tree, keyed by Int (IntMap) or
// String (StringMap). Keys are ordered by Compare, smallest first; there is
// no removal. Enumeration walks in-order successors without a stack.
#pragma once

#include "runtime/gc.h"
#include "runtime/text.h"

// Compare is pure virtual, so only a subclass such as IntMap or StringMap can be made. Each node
// owns its children through Ref fields and points back at its parent, and root_ is the map's only
// link into the tree.
template <class K, class V>
class Map : public Object {
public:
    // Node::colour holds one of these two Int values. Set makes every node kRed, and InsertFixup
    // switches nodes between the two.
    static constexpr Int kRed = -1;
    static constexpr Int kBlack = 1;

    class Node : public Object {
    public:
        Node(const K& key, V value, Int colour, Node* parent)
            : key(key), value(value), colour(colour), parent(parent) {}
        K key;
        Ref<Node> right;
        Ref<Node> left;
        Slot<V> value;
        Int colour;
        Ref<Node> parent;

        const K& Key() const { return key; }
        V Value() const { return value; }
        /// The in-order successor, or null after the last node.
        Node* NextNode() {
            // With a right subtree, the successor is that subtree's leftmost node.
            if (right) {
                Node* node = right;
                while (node->left) node = node->left;
                return node;
            }
            // Otherwise it climbs while the current node is its parent's right child, and the
            // first parent reached from a left child is the successor. In a tree of 2 with
            // children 1 and 3, NextNode(1) gives 2, while NextNode(3) climbs past 2 and returns
            // null.
            Node* node = this;
            Node* up = parent;
            while (up && node == up->right.get()) {
                node = up;
                up = up->parent;
            }
            return up;
        }
        void Mark() override {
            gc_mark(right);
            gc_mark(left);
            gc_mark(value);
            gc_mark(parent);
        }
    };

    /// Hands out nodes, keys or values in ascending key order.
    template <class Out, Out (*Pick)(Node*)>
    class EnumeratorOf : public Object {
    public:
        // Starts at the smallest key. An empty map gives a null node, so HasNext is false at once.
        explicit EnumeratorOf(Map* map) : map_(map), node_(map->FirstNode()) {}
        Bool HasNext() const { return node_.get() != nullptr; }
        Out NextObject() {
            // The successor is found before Pick runs, so node_ already holds the next node when
            // the element is returned.
            Node* node = node_;
            node_ = node->NextNode();
            return Pick(node);
        }
        void Mark() override {
            gc_mark(map_);
            gc_mark(node_);
        }

    private:
        Ref<Map> map_;
        Ref<Node> node_;
    };
    static Node* PickNode(Node* n) { return n; }
    static K PickKey(Node* n) { return n->key; }
    static V PickValue(Node* n) { return n->value; }
    using NodeEnumerator = EnumeratorOf<Node*, &Map::PickNode>;
    using KeyEnumerator = EnumeratorOf<K, &Map::PickKey>;
    using ValueEnumerator = EnumeratorOf<V, &Map::PickValue>;

    /// A view of the keys or values that hands out an enumerator.
    template <class E>
    class View : public Object {
    public:
        explicit View(Map* map) : map_(map) {}
        // Each call returns a new enumerator starting at the smallest key, so one view can be
        // enumerated more than once.
        E* ObjectEnumerator() { return new E(map_); }
        void Mark() override { gc_mark(map_); }

    private:
        Ref<Map> map_;
    };
    using MapKeys = View<KeyEnumerator>;
    using MapValues = View<ValueEnumerator>;

    /// Stack iterator over the nodes for range-for.
    class Iterator {
    public:
        // end() holds null, which is what NextNode returns after the last node, so operator!=
        // stops a range-for there.
        explicit Iterator(Node* node) : node_(node) {}
        Node* operator*() const { return node_; }
        Iterator& operator++() {
            node_ = node_->NextNode();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node_ != other.node_; }

    private:
        Node* node_;
    };

    // The sign of the result decides: positive goes right, negative goes left, and zero means the
    // same key.
    virtual Int Compare(const K& a, const K& b) = 0;

    /// Inserts or replaces; true when a new node was made.
    Bool Set(const K& key, V value) {
        // Descends as a search does, keeping the last node visited and the last comparison, which
        // say where a new node hangs.
        Node* node = root_;
        Node* parent = nullptr;
        Int cmp = 0;
        while (node) {
            parent = node;
            cmp = Compare(key, node->key);
            if (cmp > 0) {
                node = node->right;
            } else if (cmp < 0) {
                node = node->left;
            } else {
                // An existing key only gets its value replaced, so no node is made and shape and
                // colours stay as they were.
                node->value = value;
                return false;
            }
        }
        // A new node is red, so the black count on every path is unchanged and only a red parent
        // can break the colour rules; InsertFixup repairs that.
        node = new Node(key, value, kRed, parent);
        // No parent means the tree was empty. Otherwise cmp from the last comparison, which is
        // never zero here, picks the side.
        if (!parent) root_ = node;
        else if (cmp > 0) parent->right = node;
        else parent->left = node;
        InsertFixup(node);
        return true;
    }
    /// Inserts only when the key is absent; true when it was.
    Bool Add(const K& key, V value) {
        // When the key is absent the tree is searched twice, once here and once in Set.
        if (FindNode(key)) return false;
        return Set(key, value);
    }
    Node* FindNode(const K& key) {
        Node* node = root_;
        while (node) {
            Int cmp = Compare(key, node->key);
            if (cmp > 0) node = node->right;
            else if (cmp < 0) node = node->left;
            else return node;
        }
        return nullptr;
    }
    Bool Contains(const K& key) { return FindNode(key) != nullptr; }
    /// The value, or the zero value when the key is absent.
    V Get(const K& key) {
        Node* node = FindNode(key);
        // An absent key and a key stored with the zero value give the same result, and Contains
        // tells them apart.
        return node ? V(node->value) : V{};
    }
    Node* FirstNode() const {
        Node* node = root_;
        if (!node) return nullptr;
        while (node->left) node = node->left;
        return node;
    }
    // No count is kept: each call visits every node, recursing as deep as the tree is tall.
    Int Count() const { return CountFrom(root_); }
    Bool IsEmpty() const { return !root_; }
    MapKeys* Keys() { return new MapKeys(this); }
    MapValues* Values() { return new MapValues(this); }
    NodeEnumerator* ObjectEnumerator() { return new NodeEnumerator(this); }
    Iterator begin() const { return Iterator(FirstNode()); }
    Iterator end() const { return Iterator(nullptr); }
    Node* Root() const { return root_; }

    void Mark() override { gc_mark(root_); }

private:
    static Int CountFrom(Node* node) {
        return node ? 1 + CountFrom(node->left) + CountFrom(node->right) : 0;
    }
    // The right child takes the node's place, and that child's old left subtree becomes the node's
    // right subtree. node->right must not be null, and key order is unchanged.
    void RotateLeft(Node* node) {
        Node* child = node->right;
        node->right = child->left.get();
        if (child->left) child->left->parent = node;
        child->parent = node->parent.get();
        if (!node->parent) root_ = child;
        else if (node == node->parent->left.get()) node->parent->left = child;
        else node->parent->right = child;
        child->left = node;
        node->parent = child;
    }
    void RotateRight(Node* node) {
        Node* child = node->left;
        node->left = child->right.get();
        if (child->right) child->right->parent = node;
        child->parent = node->parent.get();
        if (!node->parent) root_ = child;
        else if (node == node->parent->right.get()) node->parent->right = child;
        else node->parent->left = child;
        child->right = node;
        node->parent = child;
    }
    void InsertFixup(Node* node) {
        // The root is kept black, so a red parent is never the root and grand is never null below.
        while (node->parent && node->parent->colour == kRed) {
            Node* parent = node->parent;
            Node* grand = parent->parent;
            if (parent == grand->left.get()) {
                Node* uncle = grand->right;
                // With a red uncle, parent and uncle turn black and grand turns red, which moves a
                // possible red-red pair two levels up. The loop goes on from grand.
                if (uncle && uncle->colour == kRed) {
                    parent->colour = kBlack;
                    uncle->colour = kBlack;
                    grand->colour = kRed;
                    node = grand;
                    continue;
                }
                // An inner child is turned into the outer case by rotating at the parent, with
                // node now the former parent.
                if (node == parent->right.get()) {
                    node = parent;
                    RotateLeft(node);
                }
                // In the outer case the parent turns black and the grandparent red, and a rotation
                // at the grandparent lifts the parent. Node's parent is then black, so the loop
                // ends.
                node->parent->colour = kBlack;
                node->parent->parent->colour = kRed;
                RotateRight(node->parent->parent);
            } else {
                Node* uncle = grand->left;
                if (uncle && uncle->colour == kRed) {
                    parent->colour = kBlack;
                    uncle->colour = kBlack;
                    grand->colour = kRed;
                    node = grand;
                    continue;
                }
                if (node == parent->left.get()) {
                    node = parent;
                    RotateRight(node);
                }
                node->parent->colour = kBlack;
                node->parent->parent->colour = kRed;
                RotateLeft(node->parent->parent);
            }
        }
        // The red-uncle case may have coloured the root red, so it is made black again.
        root_->colour = kBlack;
    }

    Ref<Node> root_;
};

/// Int keys in ascending order. Compares without the overflow of a - b, so
/// keys far apart keep their order.
template <class V>
class IntMap : public Map<Int, V> {
public:
    // Gives -1, 0 or 1. For a = 2147483647 and b = -1, a - b would overflow, while this gives 1.
    Int Compare(const Int& a, const Int& b) override { return (a > b) - (a < b); }
};

/// String keys ordered by code unit ('B' before 'a').
template <class V>
class StringMap : public Map<String, V> {
public:
    // Returns the difference of the first differing code units, or else of the lengths, so "apple"
    // sorts before "apples".
    Int Compare(const String& a, const String& b) override { return ::Compare(a, b); }
};
