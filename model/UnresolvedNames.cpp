/*
 * Keeps a record's names in one string of NUL-ended entries, where entry n belongs to reference n
 * and an empty entry fills a gap. Get walks the entries; Set splits them, replaces one and joins
 * them again, dropping empty entries at the end. With no name left the pointer is null, which
 * IsEmpty relies on. Copies are deep, so two records never share a block.
 */
#include "UnresolvedNames.h"

#include <vector>

CUnresolvedNames::CUnresolvedNames(const CUnresolvedNames& other)
    : m_pNames(other.m_pNames ? std::make_unique<std::string>(*other.m_pNames) : nullptr)
{
}

CUnresolvedNames& CUnresolvedNames::operator=(const CUnresolvedNames& other)
{
    if (this != &other)
        m_pNames = other.m_pNames ? std::make_unique<std::string>(*other.m_pNames) : nullptr;
    return *this;
}

bool CUnresolvedNames::operator==(const CUnresolvedNames& other) const
{
    // Two objects that keep no name are equal; the texts are compared only when both have one.
    if (!m_pNames || !other.m_pNames)
        return !m_pNames && !other.m_pNames;
    return *m_pNames == *other.m_pNames;
}

std::string_view CUnresolvedNames::Get(int n) const
{
    if (!m_pNames || n < 0)
        return {};
    std::string_view names = *m_pNames;
    for (; n > 0; --n)
    {
        const std::size_t nEnd = names.find('\0');
        // The walk ran past the last entry, so nothing is kept for n.
        if (nEnd == std::string_view::npos)
            return {};
        names.remove_prefix(nEnd + 1);
    }
    return names.substr(0, names.find('\0'));
}

void CUnresolvedNames::Set(int n, std::string_view name)
{
    // A NUL inside the name would shift the numbers of the entries after it.
    name = name.substr(0, name.find('\0'));
    if (n < 0 || (name.empty() && Get(n).empty()))
        return;
    std::vector<std::string_view> arrNames;
    for (std::string_view names = m_pNames ? *m_pNames : std::string_view(); !names.empty();)
    {
        // Every name ends in a NUL.
        const std::size_t nEnd = names.find('\0');
        arrNames.push_back(names.substr(0, nEnd));
        names.remove_prefix(nEnd + 1);
    }
    // With only "A" kept, setting "C" for n = 2 gives "A\0\0C\0", and reference 1 still reads as
    // empty.
    if (static_cast<int>(arrNames.size()) <= n)
        arrNames.resize(static_cast<std::size_t>(n) + 1);
    arrNames[static_cast<std::size_t>(n)] = name;
    // The names after the last one kept are left out; with none the block goes.
    while (!arrNames.empty() && arrNames.back().empty())
        arrNames.pop_back();
    // Built apart from the old block, which the views in arrNames still point into.
    std::string strNames;
    for (const std::string_view entry : arrNames)
    {
        strNames += entry;
        strNames += '\0';
    }
    if (strNames.empty())
        m_pNames.reset();
    else
        m_pNames = std::make_unique<std::string>(std::move(strNames));
}

std::size_t CUnresolvedNames::HeapBytes() const
{
    if (!m_pNames)
        return 0;
    // Text within the capacity of an empty string lies inside the string object and takes no
    // further memory.
    const std::size_t nText = m_pNames->capacity() > std::string().capacity() ? m_pNames->capacity() + 1 : 0;
    return sizeof(std::string) + nText;
}
