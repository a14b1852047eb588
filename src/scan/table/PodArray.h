#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

// A growable array of trivially copyable values kept in one malloc'd block.
//
// The scan table holds tens of millions of rows in a handful of these. Growing
// them with realloc lets glibc move large blocks with mremap, so a table that
// doubles is neither copied nor resident twice, unlike std::vector.
template<typename T>
class PodArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    PodArray(PodArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    PodArray &operator=(PodArray &&other) noexcept
    {
        if (this != &other) {
            std::free(m_data);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    ~PodArray() { std::free(m_data); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_capacity; }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](std::size_t index) { return m_data[index]; }
    const T &operator[](std::size_t index) const { return m_data[index]; }
    T &back() { return m_data[m_size - 1]; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    std::span<const T> span() const { return {m_data, m_size}; }

    void push_back(const T &value)
    {
        if (m_size == m_capacity) [[unlikely]]
            grow(m_size + 1);
        m_data[m_size++] = value;
    }

    // Appends count values and returns a pointer to the first of them, uninitialised.
    T *extend(std::size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        T *first = m_data + m_size;
        m_size += count;
        return first;
    }

    // Sets the size; new values are zero.
    void resize(std::size_t size)
    {
        if (size > m_capacity)
            reallocate(size);
        if (size > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, (size - m_size) * sizeof(T));
        m_size = size;
    }

    void reserve(std::size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }

    // Gives back the unused tail of the block.
    void shrinkToFit()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }

    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

    // Turns every value into a U, front to back in the same block, and hands
    // the block over, shrunk to the new values: the old and the new column
    // never take memory at once. `convert(index, value)` gives each new value.
    template<typename U, typename Convert>
    PodArray<U> convertInPlace(Convert convert) &&
    {
        static_assert(sizeof(U) <= sizeof(T) && alignof(U) <= alignof(T));
        // Value i is read whole before its replacement is written, which
        // ends no later than where value i + 1 begins.
        auto *bytes = reinterpret_cast<unsigned char *>(m_data);
        for (std::size_t i = 0; i < m_size; ++i) {
            T value;
            std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
            const U converted = convert(i, value);
            std::memcpy(bytes + i * sizeof(U), &converted, sizeof(U));
        }
        PodArray<U> result;
        result.m_data = reinterpret_cast<U *>(std::exchange(m_data, nullptr));
        result.m_size = std::exchange(m_size, 0);
        result.m_capacity = std::exchange(m_capacity, 0) * sizeof(T) / sizeof(U);
        result.shrinkToFit();
        return result;
    }

private:
    template<typename>
    friend class PodArray;

    void grow(std::size_t needed)
    {
        std::size_t capacity = m_capacity < 64 ? 64 : m_capacity + m_capacity / 2;
        reallocate(capacity < needed ? needed : capacity);
    }

    void reallocate(std::size_t capacity)
    {
        if (capacity == 0) {
            clear();
            return;
        }
        if (capacity > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        void *block = std::realloc(m_data, capacity * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        m_data = static_cast<T *>(block);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
