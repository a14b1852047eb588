#pragma once

#include "scan/table/PodBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

// A growable array of trivially copyable values kept in one PodBlock.
//
// The scan table holds tens of millions of rows in a handful of these. A large
// block grows by having its pages moved (mremap), so a table that grows is
// neither copied nor resident twice, unlike std::vector.
template<typename T>
class PodArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    PodArray(PodArray &&other) noexcept
        : m_block(std::exchange(other.m_block, PodBlock()))
        , m_size(std::exchange(other.m_size, 0))
    {
    }
    PodArray &operator=(PodArray &&other) noexcept
    {
        if (this != &other) {
            PodBlock::release(m_block);
            m_block = std::exchange(other.m_block, PodBlock());
            m_size = std::exchange(other.m_size, 0);
        }
        return *this;
    }
    ~PodArray() { PodBlock::release(m_block); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_block.bytes / sizeof(T); }

    T *data() { return static_cast<T *>(m_block.data); }
    const T *data() const { return static_cast<const T *>(m_block.data); }
    T &operator[](std::size_t index) { return data()[index]; }
    const T &operator[](std::size_t index) const { return data()[index]; }
    T &back() { return data()[m_size - 1]; }
    T *begin() { return data(); }
    T *end() { return data() + m_size; }
    const T *begin() const { return data(); }
    const T *end() const { return data() + m_size; }
    std::span<const T> span() const { return {data(), m_size}; }

    void push_back(const T &value)
    {
        if (m_size == capacity()) [[unlikely]]
            grow(m_size + 1);
        data()[m_size++] = value;
    }

    // Appends count values and returns a pointer to the first of them, uninitialised.
    T *extend(std::size_t count)
    {
        if (m_size + count > capacity())
            grow(m_size + count);
        T *first = data() + m_size;
        m_size += count;
        return first;
    }

    // Sets the size; new values are zero.
    void resize(std::size_t size)
    {
        if (size > capacity())
            reallocate(size);
        if (size > m_size)
            std::memset(static_cast<void *>(data() + m_size), 0, (size - m_size) * sizeof(T));
        m_size = size;
    }

    void reserve(std::size_t capacity)
    {
        if (capacity > this->capacity())
            reallocate(capacity);
    }

    // Gives back the unused tail of the block.
    void shrinkToFit()
    {
        if (capacity() > m_size)
            reallocate(m_size);
    }

    void clear()
    {
        PodBlock::release(std::exchange(m_block, PodBlock()));
        m_size = 0;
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
        auto *bytes = static_cast<unsigned char *>(m_block.data);
        for (std::size_t i = 0; i < m_size; ++i) {
            T value;
            std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
            const U converted = convert(i, value);
            std::memcpy(bytes + i * sizeof(U), &converted, sizeof(U));
        }
        PodArray<U> result;
        result.m_block = std::exchange(m_block, PodBlock());
        result.m_size = std::exchange(m_size, 0);
        result.shrinkToFit();
        return result;
    }

private:
    template<typename>
    friend class PodArray;

    void grow(std::size_t needed)
    {
        const std::size_t current = capacity();
        std::size_t capacity = current < 64 ? 64 : current + current / 2;
        reallocate(capacity < needed ? needed : capacity);
    }

    void reallocate(std::size_t capacity)
    {
        if (capacity > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        m_block = PodBlock::resized(m_block, capacity * sizeof(T), m_size * sizeof(T));
    }

    PodBlock m_block;
    std::size_t m_size = 0;
};
