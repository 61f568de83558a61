#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

class CCity;
class CGeneral;
class CItem;
class CKing;
class CMagic;
class CPath;
class CWise;

// The kinds of thing a record reference can name: the records of the scenario, and
// the catalog entries its generals use.
enum class ERecordKind : std::uint8_t
{
    None, // no record: the scenario as a whole, or lines of no record
    Lord,
    City,
    Path,
    General,
    Skill,     // CMagic
    WiseSkill, // CWise
    Item,      // CItem: a weapon, a horse or a thing
};

// One record of any kind, by its address and its kind: what a problem, a found
// name, a compare row or a change of the document is about. It owns nothing; a
// deleted record lives on in the undo history, so a reference stays comparable.
// The kind is kept in the address's low bits, so that a reference is no larger
// than the pointer it replaces (a check of a big scenario keeps a million).
class CRecordRef
{
public:
    CRecordRef() = default;
    CRecordRef(CKing* p) : CRecordRef(p, ERecordKind::Lord) {}
    CRecordRef(CCity* p) : CRecordRef(p, ERecordKind::City) {}
    CRecordRef(CPath* p) : CRecordRef(p, ERecordKind::Path) {}
    CRecordRef(CGeneral* p) : CRecordRef(p, ERecordKind::General) {}
    // The catalogs are read-only: their entries are handed back const.
    CRecordRef(const CMagic* p) : CRecordRef(const_cast<CMagic*>(p), ERecordKind::Skill) {}
    CRecordRef(const CWise* p) : CRecordRef(const_cast<CWise*>(p), ERecordKind::WiseSkill) {}
    CRecordRef(const CItem* p) : CRecordRef(const_cast<CItem*>(p), ERecordKind::Item) {}

    ERecordKind Kind() const { return static_cast<ERecordKind>(m_nBits & KIND_MASK); }
    explicit operator bool() const { return Kind() != ERecordKind::None; }

    // The record when it is of kind T, else null: Get<CCity>(), Get<const CMagic>().
    template <typename T>
    T* Get() const
    {
        return Kind() == KindOf<std::remove_const_t<T>>() ? static_cast<T*>(Address()) : nullptr;
    }
    // The address alone, to look the record up in a map of any kind.
    void* Address() const { return reinterpret_cast<void*>(m_nBits & ~KIND_MASK); }

    bool operator==(const CRecordRef&) const = default;
    std::size_t Hash() const { return std::hash<std::uintptr_t>()(m_nBits); }

    template <typename T>
    static constexpr ERecordKind KindOf()
    {
        if constexpr (std::is_same_v<T, CKing>)
            return ERecordKind::Lord;
        else if constexpr (std::is_same_v<T, CCity>)
            return ERecordKind::City;
        else if constexpr (std::is_same_v<T, CPath>)
            return ERecordKind::Path;
        else if constexpr (std::is_same_v<T, CGeneral>)
            return ERecordKind::General;
        else if constexpr (std::is_same_v<T, CMagic>)
            return ERecordKind::Skill;
        else if constexpr (std::is_same_v<T, CWise>)
            return ERecordKind::WiseSkill;
        else
        {
            static_assert(std::is_same_v<T, CItem>, "not a kind of record");
            return ERecordKind::Item;
        }
    }

private:
    static constexpr std::uintptr_t KIND_MASK = 7;

    CRecordRef(void* p, ERecordKind kind)
        : m_nBits(p ? reinterpret_cast<std::uintptr_t>(p) | static_cast<std::uintptr_t>(kind) : 0)
    {
    }

    std::uintptr_t m_nBits = 0;
};

template <>
struct std::hash<CRecordRef>
{
    std::size_t operator()(const CRecordRef& ref) const { return ref.Hash(); }
};
