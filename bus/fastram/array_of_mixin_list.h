#pragma once
// Intrusive doubly linked lists whose elements are mixed into the listed
// objects: an element is on at most one list at a time and asks its list's
// owner to take it off when it dies. ArrayOfLists owns N list heads.

#include <cstddef>
#include <cstdint>

namespace ArrayOfMixinList {

template <class T>
class Element {
public:
    class Container {
    public:
        virtual ~Container() = default;
        virtual void remove(Element* element) = 0;
    };

    template <size_t N>
    class ArrayOfLists;

    Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    virtual ~Element()
    {
        if (container != nullptr)
            container->remove(this);
    }

    bool onList() const { return container != nullptr; }

    Container* container = nullptr;
    Element* next = nullptr;
    Element* previous = nullptr;
    uint64_t listIndex = 0;
};

template <class T>
template <size_t N>
class Element<T>::ArrayOfLists : public Element<T>::Container {
public:
    static constexpr size_t listCount = N;

    ArrayOfLists() = default;
    ArrayOfLists(const ArrayOfLists&) = delete;
    ArrayOfLists& operator=(const ArrayOfLists&) = delete;
    ~ArrayOfLists() override
    {
        for (size_t i = 0; i < N; ++i)
            while (heads_[i] != nullptr)
                unlink(heads_[i]);
    }

    void remove(Element* element) override { unlink(element); }

    // Puts the element at the head of list `index` (it must be on none).
    void join(Element* element, uint64_t index)
    {
        element->container = this;
        element->listIndex = index;
        element->previous = nullptr;
        element->next = heads_[index];
        if (heads_[index] != nullptr)
            heads_[index]->previous = element;
        heads_[index] = element;
    }

    Element* head(size_t index) const { return heads_[index]; }

protected:
    void unlink(Element* element)
    {
        if (element->previous != nullptr)
            element->previous->next = element->next;
        else if (heads_[element->listIndex] == element)
            heads_[element->listIndex] = element->next;
        if (element->next != nullptr)
            element->next->previous = element->previous;
        element->container = nullptr;
        element->next = nullptr;
        element->previous = nullptr;
    }

private:
    Element* heads_[N] = {};
};

} // namespace ArrayOfMixinList
