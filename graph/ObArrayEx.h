#pragma once
// CObArrayEx: an array of object pointers that, when told so at construction, owns its elements
// and deletes them with itself (the shared pattern-brush table is one).

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T> class CObArrayEx {
public:
    explicit CObArrayEx(bool ownsElements) : m_owns(ownsElements) {}
    ~CObArrayEx() { RemoveAll(); }
    CObArrayEx(const CObArrayEx&) = delete;
    CObArrayEx& operator=(const CObArrayEx&) = delete;

    bool OwnsElements() const { return m_owns; }

    // Appends the element (taken over when the array owns its elements) and returns its index.
    int Add(T* element)
    {
        m_items.push_back(element);
        return static_cast<int>(m_items.size()) - 1;
    }
    int Add(std::unique_ptr<T> element) { return Add(element.release()); }

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Element i; an index outside 0..size-1 raises std::invalid_argument.
    T* GetAt(int index) const
    {
        if (index < 0 || index >= GetSize())
            throw std::invalid_argument("CObArrayEx index");
        return m_items[static_cast<std::size_t>(index)];
    }
    T* operator[](int index) const { return GetAt(index); }
    // The index of the element, or -1.
    int Find(const T* element) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == element)
                return static_cast<int>(i);
        return -1;
    }

    // Empties the array, deleting the elements when it owns them.
    void RemoveAll()
    {
        std::vector<T*> items = std::move(m_items);
        m_items.clear();
        if (m_owns)
            for (T* item : items)
                std::unique_ptr<T>{item};
    }

private:
    std::vector<T*> m_items;
    bool m_owns;
};
