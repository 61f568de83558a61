/*
 * An open hash table with linear probing, in which Find and Add share Probe. Names are never
 * removed, so an empty slot proves that a name is absent. Slot counts are powers of two, which
 * lets a mask replace the modulo, and the load limit keeps some slots empty so that probing ends.
 */
#include "NameIndex.h"

#include <algorithm>

#include "Text.h"

namespace
{
std::uint64_t Head(std::string_view name)
{
    return FoldAsciiWord(LoadWord(name.data(), std::min<std::size_t>(8, name.size())));
}
} // namespace

CNameIndex::CNameIndex(std::size_t nNames)
{
    // At most two slots in three used.
    std::size_t nSlots = 16;
    // 10 names fit in 16 slots (32 against 30); 11 need 32 slots (32 is less than 33).
    while (2 * nSlots < 3 * nNames)
        nSlots *= 2;
    m_arrSlots.resize(nSlots);
    m_arrNames.reserve(nNames);
}

std::size_t CNameIndex::Probe(std::string_view name) const
{
    const std::uint64_t nHash = HashText(name);
    const std::uint64_t nHead = Head(name);
    const auto nSize = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), LONG_NAME));
    // The top bits of the hash, since the low ones already chose the slot.
    const auto nCheck = static_cast<std::uint16_t>(nHash >> 48);
    const std::size_t nMask = m_arrSlots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(nHash) & nMask;; i = (i + 1) & nMask)
    {
        const CSlot& slot = m_arrSlots[i];
        if (slot.nNumber == NONE)
            return i;
        if (slot.nHead != nHead || slot.nSize != nSize || slot.nHash != nCheck)
            continue;
        // The head and the size are all of a short name.
        if (name.size() <= 8)
            return i;
        // Sizes from LONG_NAME up look alike in the slot, so the full size is compared here. The
        // head has already matched the first eight bytes.
        const CName& stored = m_arrNames[slot.nNumber];
        if (stored.nSize == name.size() &&
            EqualNoCase(std::string_view(m_strNames.data() + stored.nAt + 8, stored.nSize - 8), name.substr(8)))
            return i;
    }
}

std::uint32_t CNameIndex::Add(std::string_view name)
{
    // Growing comes before probing because it moves the slots, which would leave the index i
    // stale.
    if (2 * m_arrSlots.size() < 3 * (m_arrNames.size() + 1))
        Grow(2 * m_arrSlots.size());
    const std::size_t i = Probe(name);
    CSlot& slot = m_arrSlots[i];
    // A known name keeps its number and the spelling it was first added with.
    if (slot.nNumber != NONE)
        return slot.nNumber;
    slot.nHead = Head(name);
    slot.nNumber = static_cast<std::uint32_t>(m_arrNames.size());
    slot.nSize = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), LONG_NAME));
    slot.nHash = static_cast<std::uint16_t>(HashText(name) >> 48);
    m_arrNames.push_back({static_cast<std::uint32_t>(m_strNames.size()), static_cast<std::uint32_t>(name.size())});
    m_strNames += name;
    return slot.nNumber;
}

void CNameIndex::Prefetch(std::string_view name) const
{
    // Only a hint: if the table grows before the lookup, the name's first slot may be another one.
    __builtin_prefetch(&m_arrSlots[static_cast<std::size_t>(HashText(name)) & (m_arrSlots.size() - 1)]);
}

void CNameIndex::Grow(std::size_t nSlots)
{
    // The swap leaves the empty new table in the member and the old slots here.
    std::vector<CSlot> arrOld(nSlots);
    arrOld.swap(m_arrSlots);
    const std::size_t nMask = nSlots - 1;
    for (const CSlot& old : arrOld)
    {
        if (old.nNumber == NONE)
            continue;
        const CName& stored = m_arrNames[old.nNumber];
        // A slot keeps only 16 bits of its hash, so the hash is computed again from the stored
        // name. The names are all distinct, so the first empty slot will do without comparing.
        std::size_t i = static_cast<std::size_t>(HashText(std::string_view(m_strNames.data() + stored.nAt, stored.nSize))) & nMask;
        while (m_arrSlots[i].nNumber != NONE)
            i = (i + 1) & nMask;
        m_arrSlots[i] = old;
    }
}
