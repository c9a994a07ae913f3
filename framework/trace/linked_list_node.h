#pragma once
// A node of a circular doubly linked list of T; a lone node points at
// itself.

template <typename T>
class LinkedListNode {
public:
    LinkedListNode() : next(static_cast<T*>(this)), previous(static_cast<T*>(this)) {}
    LinkedListNode(const LinkedListNode&) = delete;
    LinkedListNode& operator=(const LinkedListNode&) = delete;

    // Links this lone node right after `node`.
    void linkAfter(T* node)
    {
        next = node->next;
        previous = node;
        node->next->previous = static_cast<T*>(this);
        node->next = static_cast<T*>(this);
    }
    void unlink()
    {
        previous->next = next;
        next->previous = previous;
        next = previous = static_cast<T*>(this);
    }

    T* next;
    T* previous;
};
