#pragma once
// A node of a circular doubly linked list of T; a lone node points at
// itself.

template <typename T>
class LinkedListNode {
public:
    LinkedListNode() : nextNode(this), previousNode(this) {}
    LinkedListNode(const LinkedListNode&) = delete;
    LinkedListNode& operator=(const LinkedListNode&) = delete;

    T* next() const { return static_cast<T*>(nextNode); }
    T* previous() const { return static_cast<T*>(previousNode); }

    // Links this lone node right after `node`.
    void linkAfter(LinkedListNode* node)
    {
        nextNode = node->nextNode;
        previousNode = node;
        node->nextNode->previousNode = this;
        node->nextNode = this;
    }
    void unlink()
    {
        previousNode->nextNode = nextNode;
        nextNode->previousNode = previousNode;
        nextNode = previousNode = this;
    }

private:
    LinkedListNode* nextNode;
    LinkedListNode* previousNode;
};
