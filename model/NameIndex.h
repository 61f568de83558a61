#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Names to the numbers 0, 1, 2, ... in the order they were first added; letters
// compare without regard to ASCII case, as the game compares the names in its
// files. An open hash table of 16-byte slots over one buffer of names: a big
// scenario's hundreds of thousands of names cost no allocation or node each, and
// a lookup mostly reads one slot, which holds the first eight bytes of its name.
class CNameIndex
{
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    // Room for nNames names before the table grows.
    explicit CNameIndex(std::size_t nNames = 0);

    // The name's number; a name not seen before gets the next one. The index keeps
    // a copy of the name.
    std::uint32_t Add(std::string_view name);
    // The name's number, or NONE.
    std::uint32_t Find(std::string_view name) const { return m_arrSlots[Probe(name)].nNumber; }
    // Starts bringing the name's first slot into the processor's cache: where a
    // name is known a while before it is looked up, lookups that miss the cache
    // then wait for memory together instead of one after the other.
    void Prefetch(std::string_view name) const;
    // The number of names.
    std::size_t Size() const { return m_arrNames.size(); }

private:
    struct CSlot
    {
        std::uint64_t nHead = 0;         // the first eight bytes of the name, folded, padded with zeros
        std::uint32_t nNumber = NONE;    // NONE for an empty slot
        std::uint16_t nSize = 0;         // the name's size, LONG_NAME from there on
        std::uint16_t nHash = 0;         // bits of the hash the slot is not chosen by
    };
    static constexpr std::uint16_t LONG_NAME = UINT16_MAX;
    struct CName
    {
        std::uint32_t nAt;
        std::uint32_t nSize;
    };

    // The slot of the name, or the empty slot where it would go.
    std::size_t Probe(std::string_view name) const;
    void Grow(std::size_t nSlots);

    std::vector<CSlot> m_arrSlots;
    std::string m_strNames;        // the names one after another, as added
    std::vector<CName> m_arrNames; // by number
};

// The first record of each name, as the loader resolves a reference by name: an
// empty name finds none.
template <typename T>
class CRecordsByName
{
public:
    // Every record of the registry.
    explicit CRecordsByName(const std::vector<std::unique_ptr<T>>& registry) : m_names(registry.size())
    {
        for (const auto& pRecord : registry)
        {
            if (m_names.Add(pRecord->m_szName) == m_arrRecords.size())
                m_arrRecords.push_back(pRecord.get());
        }
    }

    // Only the names asked for, each without its record until one is offered.
    explicit CRecordsByName(const std::vector<std::string_view>& arrNames) : m_names(arrNames.size())
    {
        for (const std::string_view name : arrNames)
            m_names.Add(name);
        m_arrRecords.resize(m_names.Size());
    }

    // The record becomes the one of its name, if that name is asked for and has
    // none yet: offered in registry order, the first of the name is kept.
    void Offer(T* pRecord)
    {
        const std::uint32_t n = m_names.Find(pRecord->m_szName);
        if (n != CNameIndex::NONE && !m_arrRecords[n])
            m_arrRecords[n] = pRecord;
    }

    // Offer for a record whose name is to be known whether asked for or not: the
    // name is added if it is new. The number of its name, which records of the same
    // name share, so that the first of each name is told apart from the others
    // with no index of their names besides this one.
    std::uint32_t Add(T* pRecord)
    {
        const std::uint32_t n = m_names.Add(pRecord->m_szName);
        if (n == m_arrRecords.size())
            m_arrRecords.push_back(pRecord);
        else if (!m_arrRecords[n])
            m_arrRecords[n] = pRecord;
        return n;
    }

    // An empty reference (KING=, MAJOR=, LoyalKing=) means none: it never finds a
    // record whose name is empty.
    T* Find(std::string_view name) const
    {
        if (name.empty())
            return nullptr;
        const std::uint32_t n = m_names.Find(name);
        return n == CNameIndex::NONE ? nullptr : m_arrRecords[n];
    }

    void Prefetch(std::string_view name) const { m_names.Prefetch(name); }

private:
    CNameIndex m_names;
    std::vector<T*> m_arrRecords; // by the number of their name
};
